/*
 * Wraps a node's whole visit, its own drawing and its children's, in one pushed clip rectangle,
 * mapped first from the node's space to the world.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/core/Create.h"
#include "engine/scene/Renderer.h"

namespace ve {

ClippingNode* ClippingNode::create(const Rect& clip) { return createAutoreleased<ClippingNode>(clip); }

bool ClippingNode::init(const Rect& clip) {
    if (!Node::init()) return false;
    _clip = clip;
    return true;
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld, std::uint8_t parentOpacity,
                         const Color3B& parentColor) {
    if (!isVisible()) return;
    // A hidden node returns before this push, so each pushClip here meets its popClip.
    renderer.pushClip(parentToWorld.concat(getNodeToParentTransform()).apply(_clip));
    Node::visit(renderer, parentToWorld, parentOpacity, parentColor);
    renderer.popClip();
}

} // namespace ve
