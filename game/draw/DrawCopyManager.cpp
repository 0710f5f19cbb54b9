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
    const std::int64_t initLen = std::int64_t(init->getDataLen()), drawLen = std::int64_t(draw->getDataLen());
    std::uint8_t* initBytes = init->getData();
    const std::uint8_t* drawBytes = draw->getData();
    const ve::Image* range = getRangeImage();
    const bool maskSameSize = range && range->getWidth() == width && range->getHeight() == height;
    bool changed = false;
    drawwalk::forEachColumn(_batchRects, width, height, getRadius(),
                            [&](const DrawRect&, std::int32_t x, std::int32_t y0, std::int32_t y1) {
                                for (std::int32_t y = y0; y <= y1; ++y) {
                                    const std::int64_t i = pixelIndex(x, y, width, height);
                                    if (i >= initLen) continue;
                                    if (maskSameSize) {
                                        if (range->getData()[i + 3] == 0) continue;
                                    } else if (range && !getIsRange(x, y)) {
                                        continue;
                                    }
                                    if (i + 3 >= drawLen) continue;
                                    std::memcpy(initBytes + i, drawBytes + i, 4);
                                    changed = true;
                                }
                            });
    _isChanged = changed;
}
