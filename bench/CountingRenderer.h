// A renderer for benchmarks that only counts what it is asked to draw, so a benchmark measures the work
// of building the quads and not of rasterising them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/Renderer.h"

class CountingRenderer : public ve::Renderer {
public:
    void drawQuad(const ve::Texture2D*, const ve::TexturedVertex (&)[4], const ve::BlendFunc&) override { ++quads; }
    void drawTriangles(const ve::Texture2D*, const std::vector<ve::TexturedVertex>& vertices,
                       const std::vector<std::uint16_t>&, const ve::BlendFunc&) override {
        triangleVertices += vertices.size();
    }
    void pushClip(const ve::Rect&) override {}
    void popClip() override {}
    std::size_t quads = 0;
    std::size_t triangleVertices = 0;
};
