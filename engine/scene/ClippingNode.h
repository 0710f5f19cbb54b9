// A node that confines the drawing of its children (and its own) to a rectangle of its own space: whatever
// moves beyond it is cut off, as through a window frame. The renderer clips to upright rectangles, so a
// turned node clips to the rectangle's bounding box in the window. Touches are not confined.
#pragma once
#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace ve {

class ClippingNode : public Node {
public:
    static ClippingNode* create(const Rect& clip);
    // The node's own init() stays callable beside this one.
    using Node::init;
    bool init(const Rect& clip);

    const Rect& getClipRect() const { return _clip; }
    void setClipRect(const Rect& clip) { _clip = clip; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld, std::uint8_t parentOpacity,
               const Color3B& parentColor) override;

private:
    Rect _clip;
};

} // namespace ve
