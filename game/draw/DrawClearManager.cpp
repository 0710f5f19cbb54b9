/*
 * Blends the draw picture into the init picture at a fixed strength, without consulting the mask.
 * The batch form gets its buffers from beginPass, lets drawwalk clip _batchRects into runs of
 * bytes, and hands each run to one of three row routines chosen by processor support; a second
 * form treats a single point. Both write the init pixels in place and report through _isChanged.
 */
#include "game/draw/DrawClearManager.h"

#include "engine/scene/Image.h"
#include "game/draw/DrawWalk.h"
#include "game/draw/PixelRows.h"
#include "game/draw/PixelRules.h"

namespace {
// The factors add up to 1, so an init byte of 100 and a draw byte of 200 give 0.6 * 100 + 0.4 *
// 200 = 140.
constexpr float CLEAR_KEEP = 0.6f, CLEAR_WEIGHT = 0.4f;

} // namespace

void DrawClearManager::onDrawClearImage(std::int32_t x, std::int32_t y) {
    ve::Image* init = getInitImage();
    ve::Image* draw = getDrawImage();
    if (!init || !draw) return;
    const std::int64_t i = pixelIndex(x, y, init->getWidth(), init->getHeight());
    if (i < 0 || i >= std::int64_t(init->getDataLen())) return;
    // The rules index the draw picture with the init picture's size; a smaller draw picture has no pixel there.
    if (i + 3 >= std::int64_t(draw->getDataLen())) return;
    pixelrules::blendPixel(init->getData() + i, draw->getData() + i, CLEAR_KEEP, CLEAR_WEIGHT);
    _isChanged = true;
}

void DrawClearManager::drawClearData() {
    Pass pass;
    if (!beginPass(pass)) return;
    const bool wide = pixelrows::hasWideRows(), avx2 = !wide && pixelrows::hasAvx2Rows();
    bool changed = false;
    drawwalk::forEachRowAhead(_batchRects, pass.width, pass.height, getRadius(), pass.init, pass.draw, pass.drawLength, [&](const DrawRect&, const drawwalk::Span& span) {
        const std::int64_t n = drawwalk::pixelsWithin(span, pass.drawLength);
        if (n <= 0) return;
        if (wide)
            pixelrows::clearRun(pass.init + span.index, pass.draw + span.index, 4 * n);
        else if (avx2)
            pixelrows::clearRunAvx2(pass.init + span.index, pass.draw + span.index, 4 * n, pass.init + pass.initLength,
                                    pass.draw + pass.drawLength);
        else
            pixelrules::clearBlendRow(pass.init + span.index, pass.draw + span.index, 4 * n);
        changed = true;
    }, [&](const DrawRect&, const drawwalk::Dab& dab) {
        // Returning false makes the walk deliver this dab row by row to the first callback, which
        // also copes with a draw picture too short for the whole dab.
        if (!avx2 || !drawwalk::dabWithin(dab, pass.width, pass.drawLength)) return false;
        pixelrows::clearDabAvx2({pass.init + dab.centerIndex, pass.draw + dab.centerIndex, 4 * std::int64_t(pass.width),
                                 dab.half, dab.rows, pass.init + pass.initLength, pass.draw + pass.drawLength});
        changed = true;
        return true;
    });
    _isChanged = changed;
}
