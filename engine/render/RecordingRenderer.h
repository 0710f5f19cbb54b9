// A renderer that draws nothing and keeps what it was asked to draw, so tests can check which
// pictures were drawn where, in which order, with which colours, blends and clipping.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Renderer.h"

namespace ve {

class RecordingRenderer : public Renderer {
public:
    struct Draw {
        const Texture2D* texture = nullptr;  // not retained: compare, do not dereference later
        std::uint64_t textureId = 0;          // 0 for a solid shape
        std::string fileName;                 // the texture's file name when drawn
        std::vector<TexturedVertex> vertices; // quads: bottom-left, bottom-right, top-left, top-right
        std::vector<std::uint16_t> indices;   // empty for quads
        BlendFunc blend;
        bool isQuad = true;
        int clipDepth = 0;                    // clip rectangles in force when drawn
        Rect clip;                            // the innermost of them (meaningful when clipDepth > 0)

        // Bounding box of the vertices in window points.
        Rect bounds() const;
    };

    void drawQuad(const Texture2D* texture, const TexturedVertex (&corners)[4], const BlendFunc& blend) override;
    void drawTriangles(const Texture2D* texture, const std::vector<TexturedVertex>& vertices,
                       const std::vector<std::uint16_t>& indices, const BlendFunc& blend) override;
    void pushClip(const Rect& windowRect) override;
    void popClip() override;

    const std::vector<Draw>& draws() const { return _draws; }
    // Draws whose texture was loaded under this file name.
    std::vector<const Draw*> drawsOf(const std::string& fileName) const;
    int clipDepth() const { return int(_clips.size()); }
    void clear();

private:
    Draw& record(const Texture2D* texture, const BlendFunc& blend);

    std::vector<Draw> _draws;
    std::vector<Rect> _clips;
};

} // namespace ve
