// The action base classes: how time turns into progress, and the start/stop life of an action.
#include "engine/action/Action.h"

#include <algorithm>

#include "engine/schedule/TimeTolerance.h"

namespace ve {

// Clamps a duration to zero or more and feeds progress to update(). Both startWithTarget()
// overrides clear _done, so an action can run again after it has finished.
bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

FiniteTimeAction* FiniteTimeAction::reverse() const { return clone(); }

bool ActionInterval::initWithDuration(float duration) {
    _duration = std::max(0.0f, duration);
    return true;
}

bool ActionInterval::isDone() const { return _done; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _done = false;
}

void ActionInterval::step(float dt) {
    _elapsed += dt;
    // A zero duration finishes on the first step, and testing it here keeps the division below
    // from running with it. With a duration of 0.5, two steps of 0.25 give t = 0.5, then t = 1.
    const bool finished = _duration <= 0 || _elapsed >= double(_duration) - kTimeTolerance;
    const float t = finished ? 1.0f : float(std::clamp(_elapsed / _duration, 0.0, 1.0));
    // Set before update(), so code that update() runs already sees isDone() as true on the last
    // step.
    _done = finished;
    update(t);
}

ActionInterval* ActionInterval::reverse() const { return clone(); }

bool ActionInstant::isDone() const { return _done; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    _done = true;
    update(1);
}

} // namespace ve
