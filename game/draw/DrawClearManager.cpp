#include "game/draw/DrawClearManager.h"

#include <vector>

#include "engine/scene/Image.h"
#include "game/draw/DrawWalk.h"
#include "game/draw/PixelRules.h"

namespace {
constexpr float CLEAR_KEEP = 0.6f, CLEAR_WEIGHT = 0.4f;

// The clear blend depends only on the two bytes, so the walk reads it from a table computed with the
// very same arithmetic instead of converting every byte to float and back.
const std::uint8_t* clearTable() {
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> t(256 * 256);
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                t[std::size_t(a) * 256 + b] = pixelrules::blend(std::uint8_t(a), std::uint8_t(b), CLEAR_KEEP, CLEAR_WEIGHT);
        return t;
    }();
    return table.data();
}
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
    const std::uint8_t* table = clearTable();
    bool changed = false;
    drawwalk::forEachRow(_batchRects, pass.width, pass.height, getRadius(), [&](const DrawRect&, const drawwalk::Span& span) {
        const std::int64_t n = drawwalk::pixelsWithin(span, pass.drawLength);
        std::uint8_t* to = pass.init + span.index;
        const std::uint8_t* from = pass.draw + span.index;
        for (std::int64_t b = 0; b < 4 * n; ++b) to[b] = table[std::size_t(to[b]) * 256 + from[b]];
        changed |= n > 0;
    });
    _isChanged = changed;
}
