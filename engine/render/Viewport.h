// How the game's canvas of points sits on a grid of output pixels: a uniform scale and the pixel
// position of the canvas' top-left corner. Points have their origin at the bottom left, pixels at the
// top left, so every mapping flips y. A window keeps the canvas' aspect and letterboxes the rest.
#pragma once
#include "engine/core/Geometry.h"

namespace ve {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    PixelRect intersect(const PixelRect& other) const;
    bool operator==(const PixelRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

struct Viewport {
    Size points;         // the canvas in points
    float scale = 1;     // output pixels per point
    Vec2 offset;         // pixel position of the canvas' top-left corner

    // One point per pixel, canvas filling the output.
    static Viewport identity(int pixelWidth, int pixelHeight);
    // The largest uniform scale that fits the canvas into the output, centred (letterboxed).
    static Viewport fit(const Size& points, int pixelWidth, int pixelHeight);

    Vec2 toPixel(const Vec2& point) const;
    Vec2 toPoint(const Vec2& pixel) const;
    // Pixels covered by a rectangle of points (edges rounded to the nearest pixel boundary).
    PixelRect toPixelRect(const Rect& pointRect) const;
    PixelRect canvasPixels() const { return toPixelRect(Rect(0, 0, points.width, points.height)); }
};

} // namespace ve
