// Private to the action sources: the factory convention for actions whose set-up is not one init call.
#pragma once

namespace ve::detail {

// Constructs T, runs `setUp(T&)`; on success hands the object to the release pool, else destroys it.
template <class T, class SetUp>
T* makeAction(SetUp&& setUp) {
    T* action = new T();
    if (!setUp(*action)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

// Linear blend that lands on both ends exactly (a + (b - a) * t does not at t = 1).
inline float lerp(float a, float b, float t) { return a * (1 - t) + b * t; }

} // namespace ve::detail
