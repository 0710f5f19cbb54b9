// What nodes draw through: textured quads and triangles in window points, with a colour and a blend.
// The SDL2 renderer (window or offscreen software target) and a recording renderer for tests implement it.
// Vertices are in window points (origin bottom left); texture coordinates are in [0, 1], top-left origin.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

namespace ve {

class Texture2D;
class Node;
class Image;

struct TexturedVertex {
    Vec2 position;
    Vec2 uv;
    Color4B color;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Four corners in the order bottom-left, bottom-right, top-left, top-right. A null texture draws
    // a solid quad in the vertex colours.
    virtual void drawQuad(const Texture2D* texture, const TexturedVertex (&corners)[4], const BlendFunc& blend) = 0;
    virtual void drawTriangles(const Texture2D* texture, const std::vector<TexturedVertex>& vertices,
                               const std::vector<std::uint16_t>& indices, const BlendFunc& blend) = 0;
    // Scissor to a window rectangle for children of clipping nodes (scroll views); nests.
    virtual void pushClip(const Rect& windowRect) = 0;
    virtual void popClip() = 0;
};

} // namespace ve
