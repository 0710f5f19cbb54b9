// The swipe recogniser: fed the moves of a drag, it waits until the finger reaches the current step's
// start picture, then reports a complete stroke once the finger has gone half the picture's extent in
// the step's direction, and further along it than across. The point that counts sits 50 reference
// points left of and above the finger, where the tool's working end is. A complete stroke stays
// complete until done().
// Deliberately absent: what a stroke does (the room polls getIsEnd) and any time limit.
#pragma once
#include <functional>
#include <string>

#include "engine/core/Create.h"
#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace ve {
class Touch;
}

// The way a stroke must go, and with it the start picture's extent used as its length.
enum DIRECTION : int {
    DIRECTION_DOWN = 0,   // y decreases; the picture's height
    DIRECTION_UP = 1,     // y increases; the picture's height
    DIRECTION_RIGHT = 2,  // x increases; the picture's width
    DIRECTION_LEFT = 3,   // x decreases; the picture's width
};

class SildeFunc : public ve::Node {
public:
    VE_CREATE_FUNC(SildeFunc)

    // Side of the square below and right of the start picture's anchor that starts a stroke.
    static constexpr int START_SQUARE = 100;
    // How far (reference points) the counting point sits left of and above the finger.
    static constexpr float FINGER_SHIFT = 50.0f;

    virtual bool getIsStart() const;
    virtual void setIsStart(bool start);
    virtual bool getIsEnd() const;
    virtual void setIsEnd(bool end);
    virtual float getLength() const;
    virtual void setLength(float length);
    virtual DIRECTION getDirection() const;
    virtual void setDirection(DIRECTION direction);
    virtual ve::Vec2 getVec2Begin() const;
    virtual void setVec2Begin(const ve::Vec2& point);

    // Names the start picture of stroke `index` of step `step`; none: no stroke ever starts.
    void setStartPictureName(std::function<std::string(int step, int index)> name);
    // One move of the finger; the start picture is parent's child of the name set above.
    void onTouchMove(ve::Node* parent, ve::Touch* touch, int step, int index);
    // Ready for the next stroke; length, direction and begin point stay.
    void done();

protected:
    std::function<std::string(int step, int index)> _startPictureName;
    bool _isStart = false;
    bool _isEnd = false;
    float _length = 0;
    DIRECTION _direction = DIRECTION_DOWN;
    ve::Vec2 _vec2Begin;
};
