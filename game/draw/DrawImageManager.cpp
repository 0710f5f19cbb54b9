/*
 * Turns touch samples into rectangles and paints them in small batches on a timer. A touch queues
 * a round dab, a move may add strips from the last sample onwards, and update takes a bounded
 * number off the front of the queue, runs the pass for the current mode and refreshes the sprite.
 * Releasing the stroke's pictures waits until the queue is empty, so late rectangles still find
 * them. addDrawImage has to come before the touches, since the dabs need its radius and the passes
 * its pictures.
 */
#include "game/draw/DrawImageManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Create.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"

DrawImageManager* DrawImageManager::_s_instance = nullptr;

namespace {
const char* const TICK_KEY = "DrawImageManager::update";

std::int32_t trunc32(float v) { return std::int32_t(v); }

// The rectangle from p - half to p + half, each bound truncated towards zero, centred on p truncated.
DrawRect rectAround(const ve::Vec2& p, float halfX, float halfY, bool round) {
    DrawRect rect;
    // Truncation goes towards zero, so 10.7 with half 3 covers 7 to 13 around 10, while 2.5 with
    // half 4 starts at -1 (from -1.5).
    rect.minX = trunc32(p.x - halfX);
    rect.maxX = trunc32(p.x + halfX);
    rect.minY = trunc32(p.y - halfY);
    rect.maxY = trunc32(p.y + halfY);
    rect.centerX = trunc32(p.x);
    rect.centerY = trunc32(p.y);
    rect.isRound = round;
    return rect;
}
} // namespace

DrawImageManager* DrawImageManager::create() { return ve::createAutoreleased<DrawImageManager>(); }

DrawImageManager* DrawImageManager::getInstance() {
    if (!_s_instance) {
        DrawImageManager* manager = create();
        if (!manager) return nullptr;
        _s_instance = manager;
        if (ve::Scene* scene = ve::Director::getInstance()->getRunningScene()) scene->addChild(manager, 1000);
        ve::log::debug("DrawImageManager", "DrawImageManger");
    }
    return _s_instance;
}

DrawImageManager::~DrawImageManager() {
    // Only the shared instance clears the pointer; another object made through create leaves it
    // alone.
    if (_s_instance == this) _s_instance = nullptr;
}

void DrawImageManager::onEnter() {
    schedule([this](float dt) { update(dt); }, TICK_KEY, TICK_SECONDS, -1, 0);
    DrawCopyManager::onEnter();
}

void DrawImageManager::onExit() {
    unschedule(TICK_KEY);
    DrawCopyManager::onExit();
}

void DrawImageManager::addDrawImage(ve::Sprite* sprite, const std::string& initName, const std::string& drawName,
                                    const std::string& rangeName, DRAWTYPE drawType, std::int32_t radius,
                                    bool isAuto) {
    _sprite = sprite;
    setIsAuto(isAuto);
    setRadius(radius);
    setDrawType(drawType);
    setInitImage(getInitImageIcon(initName));
    setDrawImage(getDrawImageIcon(drawName));
    setRangeImage(getRangeImageIcon(rangeName));
}

void DrawImageManager::onBeganTouch(const ve::Vec2& point) {
    _isTouchEnd = false;
    _lastSample = point;
    decodePointVector(point);
}

void DrawImageManager::onMovedTouch(const ve::Vec2& point, bool updateLast) {
    decodePointVector(point);
    if (getIsAuto()) fillGap(_lastSample, point);
    if (updateLast) _lastSample = point;
}

void DrawImageManager::onEndTouch() { _isTouchEnd = true; }

void DrawImageManager::forgetSprite(ve::Sprite* sprite) {
    if (!sprite || sprite != _sprite) return;
    _pendingRects.clear();
    _sprite = nullptr;
    // Raising the end mark makes the next tick that finds the queue empty release the draw and
    // mask pictures too.
    _isTouchEnd = true;
}

void DrawImageManager::decodePointVector(const ve::Vec2& p) { _pendingRects.push_back(dabAround(p, getRadius())); }

DrawRect DrawImageManager::dabAround(const ve::Vec2& p, std::int32_t radius) {
    const float r = float(radius);
    return rectAround(p, r, r, true);
}

void DrawImageManager::decodeLineVector(const ve::Vec2& p, bool acrossX) {
    const float r = float(getRadius());
    // The copy brush is drawn thicker between samples so quick strokes leave no hairline gaps.
    const float h = getDrawType() == DRAWTYPE_COPY ? 5.0f : 0.0f;
    _pendingRects.push_back(acrossX ? rectAround(p, r, h, false) : rectAround(p, h, r, false));
}

void DrawImageManager::fillGap(const ve::Vec2& from, const ve::Vec2& to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    // When both differences are 0 this is not a number, but n is then 0 and the loop using it does
    // not run.
    const float slope = dy / dx;
    if (std::fabs(dx) > std::fabs(dy)) {
        // Rounds the length to whole steps: 3.6 and -3.6 both give 4, with samples at offsets 0 to
        // 3. The stroke runs mainly along x here, so the strips lie along y, one per step, and the
        // end point already has its own dab.
        const int n = dx > 0 ? trunc32(std::fabs(dx + 0.5f)) : trunc32(std::fabs(dx - 0.5f));
        for (int i = 0; i < n; ++i) {
            const float s = dx > 0 ? float(i) : -float(i);
            decodeLineVector(ve::Vec2(from.x + s, from.y + s * slope), false);
        }
    } else {
        const int n = dy > 0 ? trunc32(std::fabs(dy + 0.5f)) : trunc32(std::fabs(dy - 0.5f));
        for (int i = 0; i < n; ++i) {
            const float s = dy > 0 ? float(i) : -float(i);
            // A vertical move has an infinite slope: s / slope is then 0.
            decodeLineVector(ve::Vec2(from.x + s / slope, from.y + s), true);
        }
    }
}

void DrawImageManager::update(float) {
    const std::size_t pending = _pendingRects.size();
    if (pending > 0) {
        // Rectangles carry no mode, so the one set at the time of the tick applies. With 250
        // waiting, copying takes ticks of 100, 100 and 50, and covering takes five ticks of 50.
        const std::size_t k = std::min(pending, getDrawType() == DRAWTYPE_COVER ? COVER_BATCH : BATCH);
        _batchRects.assign(_pendingRects.begin(), _pendingRects.begin() + long(k));
        _pendingRects.erase(_pendingRects.begin(), _pendingRects.begin() + long(k));
        switch (getDrawType()) {
        case DRAWTYPE_COPY: drawCopyData(); break;
        case DRAWTYPE_COVER: drawCoverData(); break;
        case DRAWTYPE_CLEAR: drawClearData(); break;
        default: break;
        }
        _batchRects.clear();
        addSpriteTexture();
    } else if (_isTouchEnd) {
        // Reached on a tick after the last batch, never the same one. The init icons stay cached
        // because they hold the paint.
        _isTouchEnd = false;
        releaseAll(_drawIcons);
        releaseAll(_rangeIcons);
        // The current pictures were owned by the caches just emptied; a touch fed in before the next
        // addDrawImage must find none rather than freed memory.
        setDrawImage(nullptr);
        setRangeImage(nullptr);
        _sprite = nullptr;
    }
}

void DrawImageManager::resetClassState() { _s_instance = nullptr; }
