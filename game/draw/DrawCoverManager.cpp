/*
 * Blends the draw picture into the init picture with a weight that falls off with distance from
 * the rectangle's centre, where the mask allows it. The batch pass fetches lookup tables for the
 * current radius, then handles each run of pixels by table rows where it can and pixel by pixel
 * where a mask or a far offset prevents that. The tables are filled by the same two static
 * functions that the single-point form calls, so both work from the same weights. They are kept
 * between passes until the radius changes.
 */
#include "game/draw/DrawCoverManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/scene/Image.h"
#include "game/draw/DrawWalk.h"
#include "game/draw/PixelRows.h"
#include "game/draw/PixelRules.h"

std::int32_t DrawCoverManager::coverDistance(const DrawRect& rect, std::int32_t x, std::int32_t y) {
    // Off the axes the root is cut down to a whole number: offsets 3 and 4 give 5, offsets 2 and 2
    // give 2 (from 2.83).
    if (x == rect.centerX) return std::abs(rect.centerY - y);
    if (y == rect.centerY) return std::abs(rect.centerX - x);
    const double dx = double(x - rect.centerX), dy = double(y - rect.centerY);
    return std::int32_t(std::sqrt(dx * dx + dy * dy));
}

float DrawCoverManager::coverWeight(std::int32_t radius, std::int32_t distance) {
    // A brush of no size has no strength (and must not divide by zero).
    if (radius <= 0) return 0.0f;
    // Radius 20 at distance 5 gives 15 / 20 * 0.2 = 0.15. Past the radius the result turns
    // negative, which is why the batch pass asks for clamping on strips.
    return (float(radius - distance) / float(radius)) * 0.2f;
}

DrawCoverManager::DrawCoverManager() = default;
DrawCoverManager::~DrawCoverManager() = default;

const DrawCoverManager::CoverTables& DrawCoverManager::coverTables(std::int32_t radius) {
    // A call with another radius replaces the tables, so a reference from an earlier call must not
    // be kept across it.
    if (_coverTables && _coverTables->radius == radius) return *_coverTables;
    auto tables = std::make_unique<CoverTables>();
    tables->radius = radius;
    // A round dab stays within the radius; a strip's ends reach one past it.
    tables->side = std::max(radius, 0) + 2;
    const std::int32_t side = tables->side;
    // A default rectangle has its centre at (0, 0), so dx and dy are plain offsets. The distance
    // ignores their signs, so one quadrant is enough.
    DrawRect centre;
    tables->distance.resize(std::size_t(side) * std::size_t(side));
    for (std::int32_t dy = 0; dy < side; ++dy)
        for (std::int32_t dx = 0; dx < side; ++dx)
            tables->distance[std::size_t(dy) * std::size_t(side) + std::size_t(dx)] = coverDistance(centre, dx, dy);
    // The last entry is the far corner and so the greatest distance. Radius 10 gives side 12,
    // corner offset (11, 11) and distance 15, hence 16 weights.
    const std::int32_t farthest = tables->distance.back();
    for (std::int32_t d = 0; d <= farthest; ++d) {
        const float w = coverWeight(radius, d);
        tables->weight.push_back(w);
        tables->keep.push_back(1.0f - w);
    }
    const std::size_t across = std::size_t(2 * side - 1);
    tables->rowWeight.resize(std::size_t(side) * across);
    tables->rowKeep.resize(std::size_t(side) * across);
    for (std::int32_t dy = 0; dy < side; ++dy)
        for (std::int32_t dx = 1 - side; dx < side; ++dx) {
            const auto d = std::size_t(tables->distance[std::size_t(dy) * std::size_t(side) + std::size_t(std::abs(dx))]);
            // Adding side - 1 shifts dx to start at 0: for side 12, dx from -11 to 11 lands on
            // columns 0 to 22.
            const std::size_t at = std::size_t(dy) * across + std::size_t(dx + side - 1);
            tables->rowWeight[at] = tables->weight[d];
            tables->rowKeep[at] = tables->keep[d];
        }
    _coverTables = std::move(tables);
    return *_coverTables;
}

void DrawCoverManager::onDrawCoverImage(DrawRect rect, std::int32_t x, std::int32_t y) {
    if (!getIsRange(x, y)) return;
    ve::Image* init = getInitImage();
    ve::Image* draw = getDrawImage();
    if (!init || !draw) return;
    const std::int32_t d = coverDistance(rect, x, y);
    const std::int64_t i = pixelIndex(x, y, init->getWidth(), init->getHeight());
    if (i < 0 || i >= std::int64_t(init->getDataLen())) return;
    if (i + 3 >= std::int64_t(draw->getDataLen())) return;
    const float w = coverWeight(getRadius(), d);
    pixelrules::blendPixel(init->getData() + i, draw->getData() + i, 1.0f - w, w);
    _isChanged = true;
}

void DrawCoverManager::drawCoverData() {
    Pass pass;
    if (!beginPass(pass)) return;
    const std::int32_t radius = getRadius();
    const CoverTables& tables = coverTables(radius);
    const std::int64_t side = tables.side;
    const bool wide = pixelrows::hasWideRows(), avx2 = !wide && pixelrows::hasAvx2Rows();
    bool changed = false;
    drawwalk::forEachRowAhead(_batchRects, pass.width, pass.height, radius, pass.init, pass.draw, pass.drawLength, [&](const DrawRect& rect, const drawwalk::Span& span) {
        const std::int64_t n = drawwalk::pixelsWithin(span, pass.drawLength);
        const std::int64_t dy = std::abs(std::int64_t(span.y) - rect.centerY);
        const std::int32_t* distances = dy < side ? tables.distance.data() + dy * side : nullptr;
        std::int64_t p = 0;
        // Without a mask, and within the tables, eight or four pixels at a time.
        const std::int64_t farLeft = std::abs(std::int64_t(span.x0) - rect.centerX);
        const std::int64_t farRight = std::abs(std::int64_t(span.x0) + n - 1 - rect.centerX);
        // If both ends of the run are less than side away from the centre column, so are the
        // pixels between them, and the whole run can read one table row.
        if (!pass.range && distances && farLeft < side && farRight < side) {
            const std::int64_t at = dy * (2 * side - 1) + (std::int64_t(span.x0) - rect.centerX) + side - 1;
            // Locals, so that the byte stores below are not taken to change them.
            const float* keep = tables.rowKeep.data() + at;
            const float* weight = tables.rowWeight.data() + at;
            std::uint8_t* to = pass.init + span.index;
            const std::uint8_t* from = pass.draw + span.index;
            // Strictly inside a brush's circle the weight is within 0..0.2.
            const bool clamp = !(rect.isRound && radius > 0);
            if (wide) {
                pixelrows::coverRun(to, from, keep, weight, n, clamp);
                p = n;
            } else if (avx2) {
                p = pixelrows::coverEights(to, from, keep, weight, n, clamp, pass.init + pass.initLength,
                                           pass.draw + pass.drawLength);
            }
            for (; p + 8 <= n; p += 8) pixelrules::blendEightPixels(to + 4 * p, from + 4 * p, keep + p, weight + p);
            for (; p + 4 <= n; p += 4) pixelrules::blendFourPixelsVector(to + 4 * p, from + 4 * p, keep + p, weight + p);
            if (p > 0) changed = true;
        }
        // Picks up what the fast path left over, or the full run when there is a mask or an offset
        // beyond the tables.
        for (; p < n; ++p) {
            const std::int64_t i = span.index + 4 * p;
            const std::int32_t x = span.x0 + std::int32_t(p);
            if (!passInMask(pass, i, x, span.y)) continue;
            const std::int64_t dx = std::abs(std::int64_t(x) - rect.centerX);
            const std::int32_t d = distances && dx < side ? distances[dx] : coverDistance(rect, x, span.y);
            // A distance with no table entry falls back to the direct formula.
            if (d >= 0 && std::size_t(d) < tables.weight.size()) {
                pixelrules::blendPixelVector(pass.init + i, pass.draw + i, tables.keep[std::size_t(d)],
                                             tables.weight[std::size_t(d)]);
            } else {
                const float w = coverWeight(radius, d);
                pixelrules::blendPixel(pass.init + i, pass.draw + i, 1.0f - w, w);
            }
            changed = true;
        }
    }, [&](const DrawRect&, const drawwalk::Dab& dab) {
        // Strictly inside a brush's circle the weight is within 0..0.2, so no sum needs holding to 0..255.
        if (!avx2 || pass.range || radius <= 0 || !drawwalk::dabWithin(dab, pass.width, pass.drawLength)) return false;
        // Points at dx = 0 in the row for dy = 0, so a step of dx moves along the row and a step
        // of 2 * side - 1 moves to the next dy. A dab's offsets stay below the radius, and side is
        // radius + 2, so they lie within the tables.
        const float* keepCentre = tables.rowKeep.data() + side - 1;
        const float* weightCentre = tables.rowWeight.data() + side - 1;
        pixelrows::coverDabAvx2({pass.init + dab.centerIndex, pass.draw + dab.centerIndex, 4 * std::int64_t(pass.width),
                                 dab.half, dab.rows, pass.init + pass.initLength, pass.draw + pass.drawLength},
                                keepCentre, weightCentre, 2 * side - 1);
        changed = true;
        return true;
    });
    _isChanged = changed;
}
