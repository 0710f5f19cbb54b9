// Draws textured triangles (and sprites' quads, as one shape) on the CPU straight into a 32-bit RGBA
// picture (bytes red, green, blue, alpha) that holds premultiplied colour: the offscreen targets'
// drawing, where SDL's own software triangles are far too slow for turned sprites.
// Covers: affine texture mapping with nearest sampling at pixel centres (clamped to the texels the
// shape's coordinates span, so a sheet frame never shows its neighbours), texture colour times the
// vertex colour (interpolated when the corners differ), a pixel clip rectangle, and SDL's four blend
// modes on straight-alpha sources. Pixel centres on a shared edge belong to exactly one shape, so
// neighbouring shapes of a half-transparent mesh do not show their seams.
// Leaves out: perspective, filtering, texture wrapping and any blend beyond those four.
#pragma once
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/render/Viewport.h"

namespace ve {

class SoftwareRasterizer {
public:
    // RGBA texels, top row first, rows packed.
    struct Texture {
        const std::uint8_t* rgba = nullptr;
        int width = 0, height = 0;
    };
    // Position in pixels (y down), texture coordinates in [0, 1] (top-left origin).
    struct Vertex {
        float x = 0, y = 0;
        float u = 0, v = 0;
        Color4B color;
    };
    enum class Blend {
        Over,      // dst = src·a + dst·(1 − a); alpha likewise
        Add,       // dst = dst + src·a; alpha kept
        Modulate,  // dst = dst·src; alpha kept
        Replace,   // dst = src·a, a
    };

    // Draws into `pixels`, `pitch` bytes per row; the picture must outlive the rasteriser's use of it.
    SoftwareRasterizer(std::uint8_t* pixels, int width, int height, int pitch);

    // Pixels outside the rectangle are left alone; the picture's bounds always apply.
    void setClip(const PixelRect& clip);

    // A null or empty texture draws the vertex colours alone.
    void drawTriangle(const Texture* texture, const Vertex& a, const Vertex& b, const Vertex& c, Blend blend);
    // Corners in order round the outline of a parallelogram whose texture coordinates and colours make
    // one affine map (a sprite's quad): the same pixels as its two triangles, at less cost per row.
    void drawParallelogram(const Texture* texture, const Vertex& a, const Vertex& b, const Vertex& c,
                           const Vertex& d, Blend blend);
    // Pixels written (or blended) so far.
    std::uint64_t pixelsDrawn() const { return _pixelsDrawn; }

private:
    void drawConvex(const Texture* texture, const Vertex* const* corners, int count, Blend blend);

    std::uint8_t* _pixels;
    int _width, _height, _pitch;
    PixelRect _clip;
    std::uint64_t _pixelsDrawn = 0;
};

} // namespace ve
