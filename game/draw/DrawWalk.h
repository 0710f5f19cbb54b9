// The walk over a batch, shared by the three pixel rules. It visits the same points, in the same order of
// rectangles, as the plain loop "for x in minX..maxX, for y in minY..maxY, skip outside the picture, skip
// outside the circle", but clips each column to the picture and to the circle first instead of testing
// every point. Within one rectangle every point is visited once, so the order inside it does not matter.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/draw/DrawTypes.h"

namespace drawwalk {

// Largest k >= 0 with k*k < n, for n > 0.
inline std::int64_t largestBelowSquare(std::int64_t n) {
    auto k = std::int64_t(std::sqrt(double(n)));
    while (k * k >= n) --k;
    while ((k + 1) * (k + 1) < n) ++k;
    return k;
}

// Calls visit(rect, x, yFrom, yTo) for each column of each rectangle, with the y range already clipped to
// 0..height (y = 0 included: the rules drop it through their index check) and to the strict circle.
template <class Visit>
void forEachColumn(const std::vector<DrawRect>& rects, int width, int height, std::int32_t radius, Visit visit) {
    const std::int64_t r2 = std::int64_t(radius) * radius;
    for (const DrawRect& rect : rects) {
        const std::int64_t x0 = std::max<std::int64_t>(rect.minX, 0);
        const std::int64_t x1 = std::min<std::int64_t>(rect.maxX, std::int64_t(width) - 1);
        for (std::int64_t x = x0; x <= x1; ++x) {
            std::int64_t y0 = std::max<std::int64_t>(rect.minY, 0);
            std::int64_t y1 = std::min<std::int64_t>(rect.maxY, height);
            if (rect.isRound) {
                const std::int64_t dx = x - rect.centerX;
                const std::int64_t rest = r2 - dx * dx;
                if (rest <= 0) continue;
                const std::int64_t k = largestBelowSquare(rest);
                y0 = std::max<std::int64_t>(y0, std::int64_t(rect.centerY) - k);
                y1 = std::min<std::int64_t>(y1, std::int64_t(rect.centerY) + k);
            }
            if (y0 > y1) continue;
            visit(rect, std::int32_t(x), std::int32_t(y0), std::int32_t(y1));
        }
    }
}

} // namespace drawwalk
