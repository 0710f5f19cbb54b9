#include "game/draw/DrawCopyManager.h"

#include <cstring>

#include "engine/scene/Image.h"
#include "game/draw/DrawWalk.h"

void DrawCopyManager::onDrawCopyImage(std::int32_t x, std::int32_t y) {
    if (!getIsRange(x, y)) return;
    ve::Image* init = getInitImage();
    ve::Image* draw = getDrawImage();
    if (!init || !draw) return;
    const std::int64_t i = pixelIndex(x, y, init->getWidth(), init->getHeight());
    if (i < 0 || i >= std::int64_t(init->getDataLen())) return;
    if (i + 3 >= std::int64_t(draw->getDataLen())) return;
    std::memcpy(init->getData() + i, draw->getData() + i, 4);
    _isChanged = true;
}

void DrawCopyManager::drawCopyData() {
    _isChanged = false;
    ve::Image* init = getInitImage();
    ve::Image* draw = getDrawImage();
    if (!init || !draw) return;
    const int width = init->getWidth(), height = init->getHeight();
    const std::int64_t drawLen = std::int64_t(draw->getDataLen());
    std::uint8_t* initBytes = init->getData();
    const std::uint8_t* drawBytes = draw->getData();
    const ve::Image* range = getRangeImage();
    // A mask of the init picture's size is addressed by the same index; any other mask goes through the test.
    const bool maskSameSize = range && range->getWidth() == width && range->getHeight() == height;
    bool changed = false;
    drawwalk::forEachRow(_batchRects, width, height, getRadius(), [&](const DrawRect&, const drawwalk::Span& span) {
        const std::int64_t n = drawwalk::pixelsWithin(span, drawLen);
        if (n <= 0) return;
        if (!range) {
            std::memcpy(initBytes + span.index, drawBytes + span.index, std::size_t(4 * n));
            changed = true;
            return;
        }
        for (std::int64_t p = 0; p < n; ++p) {
            const std::int64_t i = span.index + 4 * p;
            const bool inside = maskSameSize ? range->getData()[i + 3] != 0 : getIsRange(span.x0 + std::int32_t(p), span.y);
            if (!inside) continue;
            std::memcpy(initBytes + i, drawBytes + i, 4);
            changed = true;
        }
    });
    _isChanged = changed;
}
