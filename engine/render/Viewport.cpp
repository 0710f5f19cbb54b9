/*
 * Converts positions and rectangles between canvas points and output pixels, using the scale and
 * offset set up by identity or fit. A scale of 0 marks a canvas or output without area, and
 * toPoint tests for it before dividing.
 */
#include "engine/render/Viewport.h"

#include <algorithm>
#include <cmath>

namespace ve {

PixelRect PixelRect::intersect(const PixelRect& other) const {
    int x0 = std::max(x, other.x), y0 = std::max(y, other.y);
    int x1 = std::min(x + w, other.x + other.w), y1 = std::min(y + h, other.y + other.h);
    // Rectangles that do not overlap give negative differences, clamped to 0 so that empty()
    // holds.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Viewport Viewport::identity(int pixelWidth, int pixelHeight) {
    Viewport v;
    v.points = Size(float(pixelWidth), float(pixelHeight));
    return v;
}

Viewport Viewport::fit(const Size& points, int pixelWidth, int pixelHeight) {
    Viewport v;
    v.points = points;
    if (points.width <= 0 || points.height <= 0 || pixelWidth <= 0 || pixelHeight <= 0) {
        v.scale = 0;
        return v;
    }
    // The tighter axis decides: 100 × 50 points in 400 × 300 pixels give min(4, 6) = 4 and an
    // offset of (0, 50).
    v.scale = std::min(pixelWidth / points.width, pixelHeight / points.height);
    v.offset = Vec2((pixelWidth - points.width * v.scale) * 0.5f, (pixelHeight - points.height * v.scale) * 0.5f);
    return v;
}

Vec2 Viewport::toPixel(const Vec2& point) const {
    return {offset.x + point.x * scale, offset.y + (points.height - point.y) * scale};
}

Vec2 Viewport::toPoint(const Vec2& pixel) const {
    if (scale == 0) return Vec2::ZERO;
    return {(pixel.x - offset.x) / scale, points.height - (pixel.y - offset.y) / scale};
}

PixelRect Viewport::toPixelRect(const Rect& pointRect) const {
    Vec2 topLeft = toPixel(Vec2(pointRect.getMinX(), pointRect.getMaxY()));
    Vec2 bottomRight = toPixel(Vec2(pointRect.getMaxX(), pointRect.getMinY()));
    // Edges are rounded, not the size, so rectangles sharing an edge in points share it in pixels
    // too.
    int x0 = int(std::lround(std::min(topLeft.x, bottomRight.x)));
    int y0 = int(std::lround(std::min(topLeft.y, bottomRight.y)));
    int x1 = int(std::lround(std::max(topLeft.x, bottomRight.x)));
    int y1 = int(std::lround(std::max(topLeft.y, bottomRight.y)));
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace ve
