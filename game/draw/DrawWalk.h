// The walk over a batch, shared by the three pixel rules. It visits the same points, in the same order of
// rectangles, as the plain loop "for x in minX..maxX, for y in minY..maxY, skip outside the picture, skip
// outside the circle, skip what addresses no pixel", but clips each row of a rectangle to the picture and
// to the circle first, so the rules run over contiguous bytes. Within one rectangle every point is visited
// once, so the order inside it does not change the result; rectangles keep their order, so overlaps compound
// exactly as in the plain loop.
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
    while (k > 0 && k * k >= n) --k;
    while ((k + 1) * (k + 1) < n) ++k;
    return k;
}

// One row of visited pixels: x0..x1 at height y, starting at byte `index` of the picture.
struct Span {
    std::int32_t y, x0, x1;
    std::int64_t index;
    std::int64_t count() const { return std::int64_t(x1) - x0 + 1; }
};

// The half widths of a round dab's rows: for each |dy| below the radius, the largest k with
// k² + dy² < r². Worked out once per batch instead of once per row.
inline std::vector<std::int64_t> roundHalfWidths(std::int32_t radius) {
    const std::int64_t r = radius < 0 ? -std::int64_t(radius) : std::int64_t(radius);
    const std::int64_t r2 = r * r;
    std::vector<std::int64_t> half(static_cast<std::size_t>(r));
    for (std::int64_t dy = 0; dy < r; ++dy) half[std::size_t(dy)] = largestBelowSquare(r2 - dy * dy);
    return half;
}

// A round dab whose rows all lie inside the picture and its rectangle: row dy (1 - rows .. rows - 1) is
// at height centerY + dy, from centerX - half[|dy|] to centerX + half[|dy|].
struct Dab {
    std::int64_t centerIndex;  // the byte index of the centre pixel
    const std::int64_t* half;
    std::int64_t rows;
};

// Calls visit(rect, span) for each row of each rectangle that holds visited pixels. Rows run over
// y = 1..height only: y = 0 and anything past the picture address no pixel under the index rule. A round
// dab wholly inside is first offered whole to visitDab(rect, dab), which returns true when it has
// visited its rows itself.
template <class Visit, class VisitDab>
void forEachRow(const std::vector<DrawRect>& rects, int width, int height, std::int32_t radius, Visit visit,
                VisitDab visitDab) {
    // Brushes far larger than any picture would make a needless table; their rows are worked out one by one.
    constexpr std::int32_t TABLE_LIMIT = 1 << 14;
    const bool tabled = radius > -TABLE_LIMIT && radius < TABLE_LIMIT;
    const std::vector<std::int64_t> halfWidths = tabled ? roundHalfWidths(radius) : std::vector<std::int64_t>();
    const std::int64_t r2 = std::int64_t(radius) * radius;
    for (const DrawRect& rect : rects) {
        const std::int64_t y0 = std::max<std::int64_t>(rect.minY, 1);
        const std::int64_t y1 = std::min<std::int64_t>(rect.maxY, height);
        // A round dab whose rows all lie inside the picture and the rectangle, the usual case: no row
        // needs clipping.
        if (rect.isRound && tabled) {
            const auto rows = std::int64_t(halfWidths.size());
            const std::int64_t widest = rows > 0 ? halfWidths[0] : 0;
            const std::int64_t cx = rect.centerX, cy = rect.centerY;
            if (cy - (rows - 1) >= y0 && cy + (rows - 1) <= y1 && cx - widest >= std::max<std::int64_t>(rect.minX, 0) &&
                cx + widest <= std::min<std::int64_t>(rect.maxX, std::int64_t(width) - 1)) {
                const std::int64_t centerIndex = 4 * ((std::int64_t(height) - cy) * width + cx);
                if (rows > 0 && visitDab(rect, Dab{centerIndex, halfWidths.data(), rows})) continue;
                for (std::int64_t dy = 1 - rows; dy < rows; ++dy) {
                    const std::int64_t k = halfWidths[std::size_t(dy < 0 ? -dy : dy)];
                    const std::int64_t y = cy + dy;
                    const std::int64_t index = 4 * ((std::int64_t(height) - y) * width + cx - k);
                    visit(rect, Span{std::int32_t(y), std::int32_t(cx - k), std::int32_t(cx + k), index});
                }
                continue;
            }
        }
        for (std::int64_t y = y0; y <= y1; ++y) {
            std::int64_t x0 = std::max<std::int64_t>(rect.minX, 0);
            std::int64_t x1 = std::min<std::int64_t>(rect.maxX, std::int64_t(width) - 1);
            if (rect.isRound) {
                const std::int64_t dy = y - rect.centerY;
                const std::int64_t ady = dy < 0 ? -dy : dy;
                std::int64_t k = 0;
                if (tabled) {
                    if (ady >= std::int64_t(halfWidths.size())) continue;
                    k = halfWidths[std::size_t(ady)];
                } else {
                    const std::int64_t rest = r2 - dy * dy;
                    if (rest <= 0) continue;
                    k = largestBelowSquare(rest);
                }
                x0 = std::max<std::int64_t>(x0, std::int64_t(rect.centerX) - k);
                x1 = std::min<std::int64_t>(x1, std::int64_t(rect.centerX) + k);
            }
            if (x0 > x1) continue;
            const std::int64_t index = 4 * ((std::int64_t(height) - y) * width + x0);
            visit(rect, Span{std::int32_t(y), std::int32_t(x0), std::int32_t(x1), index});
        }
    }
}

template <class Visit>
void forEachRow(const std::vector<DrawRect>& rects, int width, int height, std::int32_t radius, Visit visit) {
    forEachRow(rects, width, height, radius, visit, [](const DrawRect&, const Dab&) { return false; });
}

// Asks for the cache lines of `rows` rows of a rectangle from row y downwards in the picture (upwards in
// its bytes), in both pictures, as far as the rectangle and the pictures reach.
inline void prefetchRows(const DrawRect& rect, std::int64_t y, int rows, const std::uint8_t* init,
                         const std::uint8_t* draw, int width, int height, std::int64_t length) {
    const std::int64_t x0 = std::max<std::int64_t>(rect.minX, 0);
    const std::int64_t x1 = std::min<std::int64_t>(rect.maxX, std::int64_t(width) - 1);
    const std::int64_t last = std::min<std::int64_t>(std::int64_t(rect.maxY), std::min<std::int64_t>(y + rows - 1, height));
    for (std::int64_t row = std::max<std::int64_t>(y, 1); x0 <= x1 && row <= last; ++row) {
        const std::int64_t begin = 4 * ((std::int64_t(height) - row) * width + x0);
        const std::int64_t end = std::min<std::int64_t>(begin + 4 * (x1 - x0 + 1), length);
        for (std::int64_t b = begin & ~std::int64_t(63); b < end; b += 64) {
            __builtin_prefetch(init + b, 1);
            __builtin_prefetch(draw + b, 0);
        }
    }
}

// forEachRow that asks for memory ahead of the rules: a dab's rows are a page apart, where the
// processor's own look-ahead stops, and the batch's dabs lie anywhere on the picture, so without this
// every row waits for memory. Each row asks for the one AHEAD rows on in its rectangle, and each
// rectangle, as it starts, for the first AHEAD rows of the next one. Two rows on was measured best: asking
// eight rows on made the cover tick a tenth slower, as more requests are in flight than the processor
// keeps track of. A visitDab that takes a dab whole asks for the memory of the dab's later rows itself.
template <class Visit, class VisitDab>
void forEachRowAhead(const std::vector<DrawRect>& rects, int width, int height, std::int32_t radius,
                     const std::uint8_t* init, const std::uint8_t* draw, std::int64_t length, Visit visit,
                     VisitDab visitDab) {
    constexpr int AHEAD = 2;
    const DrawRect* previous = nullptr;
    if (!rects.empty()) prefetchRows(rects[0], rects[0].minY, AHEAD, init, draw, width, height, length);
    auto starting = [&](const DrawRect& rect) {
        if (&rect == previous) return;
        previous = &rect;
        // rects is walked in order, so the next rectangle is the one after this one.
        const std::size_t n = std::size_t(&rect - rects.data()) + 1;
        if (n < rects.size()) prefetchRows(rects[n], rects[n].minY, AHEAD, init, draw, width, height, length);
    };
    auto dab = [&](const DrawRect& rect, const Dab& whole) {
        starting(rect);
        return visitDab(rect, whole);
    };
    forEachRow(rects, width, height, radius, [&](const DrawRect& rect, const Span& span) {
        starting(rect);
        if (span.y + AHEAD <= rect.maxY) {
            const std::int64_t ahead = span.index - std::int64_t(AHEAD) * width * 4;
            const std::int64_t end = std::min<std::int64_t>(ahead + 4 * span.count(), length);
            for (std::int64_t b = ahead; b >= 0 && b < end; b += 64) {
                __builtin_prefetch(init + b, 1);
                __builtin_prefetch(draw + b, 0);
            }
        }
        visit(rect, span);
    }, dab);
}

template <class Visit>
void forEachRowAhead(const std::vector<DrawRect>& rects, int width, int height, std::int32_t radius,
                     const std::uint8_t* init, const std::uint8_t* draw, std::int64_t length, Visit visit) {
    forEachRowAhead(rects, width, height, radius, init, draw, length, visit,
                    [](const DrawRect&, const Dab&) { return false; });
}

// True when every byte of the dab lies within a picture of `length` bytes (its bottom row is the last
// in memory).
inline bool dabWithin(const Dab& dab, int width, std::int64_t length) {
    const std::int64_t bottom = dab.half[dab.rows - 1];
    return dab.centerIndex + 4 * ((dab.rows - 1) * std::int64_t(width) + bottom + 1) <= length;
}

// The number of pixels of a span, from its start, that a picture of `length` bytes holds (a draw picture
// smaller than the init picture has none past its end).
inline std::int64_t pixelsWithin(const Span& span, std::int64_t length) {
    if (span.index >= length) return 0;
    return std::min<std::int64_t>(span.count(), (length - span.index) / 4);
}

} // namespace drawwalk
