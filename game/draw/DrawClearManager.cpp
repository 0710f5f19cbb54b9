#include "game/draw/DrawClearManager.h"

#include "engine/scene/Image.h"
#include "game/draw/DrawWalk.h"
#include "game/draw/PixelRules.h"

namespace {
constexpr float CLEAR_KEEP = 0.6f, CLEAR_WEIGHT = 0.4f;
}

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
    _isChanged = false;
    ve::Image* init = getInitImage();
    ve::Image* draw = getDrawImage();
    if (!init || !draw) return;
    const int width = init->getWidth(), height = init->getHeight();
    const std::int64_t initLen = std::int64_t(init->getDataLen()), drawLen = std::int64_t(draw->getDataLen());
    std::uint8_t* initBytes = init->getData();
    const std::uint8_t* drawBytes = draw->getData();
    bool changed = false;
    drawwalk::forEachColumn(_batchRects, width, height, getRadius(),
                            [&](const DrawRect&, std::int32_t x, std::int32_t y0, std::int32_t y1) {
                                for (std::int32_t y = y0; y <= y1; ++y) {
                                    const std::int64_t i = pixelIndex(x, y, width, height);
                                    if (i >= initLen || i + 3 >= drawLen) continue;
                                    pixelrules::blendPixel(initBytes + i, drawBytes + i, CLEAR_KEEP, CLEAR_WEIGHT);
                                    changed = true;
                                }
                            });
    _isChanged = changed;
}
