/*
 * Replaces init pixels with the draw picture's, four bytes at a time or a whole row run at once.
 * The batch walk takes the row copy when the pass has no mask, and otherwise asks the mask about
 * each pixel.
 */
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
    // The index comes from the init picture's size, so all four bytes must also exist in the draw
    // picture.
    if (i + 3 >= std::int64_t(draw->getDataLen())) return;
    std::memcpy(init->getData() + i, draw->getData() + i, 4);
    _isChanged = true;
}

void DrawCopyManager::drawCopyData() {
    Pass pass;
    if (!beginPass(pass)) return;
    bool changed = false;
    drawwalk::forEachRow(_batchRects, pass.width, pass.height, getRadius(), [&](const DrawRect&, const drawwalk::Span& span) {
        const std::int64_t n = drawwalk::pixelsWithin(span, pass.drawLength);
        if (n <= 0) return;
        if (!pass.range) {
            std::memcpy(pass.init + span.index, pass.draw + span.index, std::size_t(4 * n));
            changed = true;
            return;
        }
        for (std::int64_t p = 0; p < n; ++p) {
            const std::int64_t i = span.index + 4 * p;
            // A masked-out pixel is skipped without setting changed, so a batch wholly outside the
            // mask reports no change.
            if (!passInMask(pass, i, span.x0 + std::int32_t(p), span.y)) continue;
            std::memcpy(pass.init + i, pass.draw + i, 4);
            changed = true;
        }
    });
    _isChanged = changed;
}
