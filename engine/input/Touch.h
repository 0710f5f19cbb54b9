// One finger. Locations are window points with the origin at the bottom left.
#pragma once
#include "engine/core/Geometry.h"

namespace ve {

class Touch {
public:
    Touch() = default;
    Touch(int id, const Vec2& location) : _id(id), _start(location), _previous(location), _location(location) {}
    int getId() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }
    // Moves the finger: the current location becomes the previous one.
    void moveTo(const Vec2& location) { _previous = _location; _location = location; }

private:
    int _id = 0;
    Vec2 _start, _previous, _location;
};

} // namespace ve
