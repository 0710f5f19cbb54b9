#include "game/draw/DrawCoverManager.h"

#include <cmath>
#include <cstdlib>

#include "engine/scene/Image.h"
#include "game/draw/DrawWalk.h"
#include "game/draw/PixelRules.h"

std::int32_t DrawCoverManager::coverDistance(const DrawRect& rect, std::int32_t x, std::int32_t y) {
    if (x == rect.centerX) return std::abs(rect.centerY - y);
    if (y == rect.centerY) return std::abs(rect.centerX - x);
    const double dx = double(x - rect.centerX), dy = double(y - rect.centerY);
    return std::int32_t(std::sqrt(dx * dx + dy * dy));
}

float DrawCoverManager::coverWeight(std::int32_t radius, std::int32_t distance) {
    // A brush of no size has no strength (and must not divide by zero).
    if (radius <= 0) return 0.0f;
    return (float(radius - distance) / float(radius)) * 0.2f;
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
    bool changed = false;
    drawwalk::forEachRow(_batchRects, pass.width, pass.height, radius, [&](const DrawRect& rect, const drawwalk::Span& span) {
        const std::int64_t n = drawwalk::pixelsWithin(span, pass.drawLength);
        for (std::int64_t p = 0; p < n; ++p) {
            const std::int64_t i = span.index + 4 * p;
            const std::int32_t x = span.x0 + std::int32_t(p);
            if (!passInMask(pass, i, x, span.y)) continue;
            const float w = coverWeight(radius, coverDistance(rect, x, span.y));
            pixelrules::blendPixel(pass.init + i, pass.draw + i, 1.0f - w, w);
            changed = true;
        }
    });
    _isChanged = changed;
}
