// The swipe recogniser's start test and stroke measure.
#include "game/mediator/SildeFunc.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "game/mediator/GameOther.h"

namespace {

const char* const kLogTag = "SildeFunc";

} // namespace

void SildeFunc::setStartPictureName(std::function<std::string(int step, int index)> name) {
    _startPictureName = std::move(name);
}

bool SildeFunc::getIsStart() const { return _isStart; }
void SildeFunc::setIsStart(bool start) { _isStart = start; }
bool SildeFunc::getIsEnd() const { return _isEnd; }
void SildeFunc::setIsEnd(bool end) { _isEnd = end; }
float SildeFunc::getLength() const { return _length; }
void SildeFunc::setLength(float length) { _length = length; }
DIRECTION SildeFunc::getDirection() const { return _direction; }
void SildeFunc::setDirection(DIRECTION direction) { _direction = direction; }
ve::Vec2 SildeFunc::getVec2Begin() const { return _vec2Begin; }
void SildeFunc::setVec2Begin(const ve::Vec2& point) { _vec2Begin = point; }

// Clearing the start flag makes the next move look for the start picture again; until then, later
// moves are still measured from the old begin point.
void SildeFunc::done() {
    _isStart = false;
    _isEnd = false;
}

void SildeFunc::onTouchMove(ve::Node* parent, ve::Touch* touch, int step, int index) {
    if (!touch) return;
    const ve::Vec2 p = touch->getLocation() + ve::Vec2(-FINGER_SHIFT * GameOther::getWindwoWidthScale(),
                                                       FINGER_SHIFT * GameOther::getWindwoHeightScale());
    // The move that reaches the picture only records where the stroke starts and returns, so
    // measuring begins with the move after it.
    if (!_isStart) {
        ve::Node* start =
            parent && _startPictureName ? parent->getChildByName(_startPictureName(step, index)) : nullptr;
        // A missing or hidden picture is no error: the recogniser keeps waiting and tries again at
        // the next move.
        if (!start || !start->isVisible() || !GameOther::getIsClickRectVec2(start, p, START_SQUARE)) return;
        ve::log::debug(kLogTag, "start");
        _vec2Begin = p;
        _isStart = true;
        const ve::Size& size = start->getContentSize();
        // The length is taken here, so the direction must be set before the stroke starts; an
        // earlier setLength is overwritten.
        if (_direction == DIRECTION_DOWN || _direction == DIRECTION_UP) {
            _length = size.height;
        } else if (_direction == DIRECTION_RIGHT || _direction == DIRECTION_LEFT) {
            _length = size.width;
        }
        return;
    }
    char line[64];
    std::snprintf(line, sizeof line, "%f     %f", _vec2Begin.y, p.y);
    ve::log::debug(kLogTag, line);
    const ve::Vec2& b = _vec2Begin;
    // `along` is signed and turns negative when the finger goes the wrong way, while `across` is a
    // plain distance; both run straight from the begin point, not along the path travelled.
    float along = 0, across = 0;
    switch (_direction) {
    case DIRECTION_DOWN: along = b.y - p.y; across = std::fabs(b.x - p.x); break;
    case DIRECTION_UP: along = p.y - b.y; across = std::fabs(b.x - p.x); break;
    case DIRECTION_RIGHT: along = p.x - b.x; across = std::fabs(b.y - p.y); break;
    case DIRECTION_LEFT: along = b.x - p.x; across = std::fabs(b.y - p.y); break;
    default: return;
    }
    // With a picture 200 high and a downward stroke begun at (300, 400), the point (330, 295)
    // gives along 105 and across 30, which completes it; (420, 295) gives across 120 and does not.
    // With a length of 0 the second test alone decides.
    if (along >= _length * 0.5f && along > across) _isEnd = true;
}
