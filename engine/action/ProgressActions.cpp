/*
 * Blends a progress timer's percentage linearly between two ends. One action is given both when
 * made; the other reads its start from the timer in startWithTarget, which must therefore run
 * before update.
 */
#include "engine/action/ProgressActions.h"

#include "engine/core/Create.h"
#include "engine/scene/ProgressTimer.h"

namespace ve {
namespace {

// Lands on both ends exactly.
float lerp(float a, float b, float t) { return a * (1 - t) + b * t; }

} // namespace

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    return createAutoreleased<ProgressFromTo>(duration, from, to);
}

bool ProgressFromTo::init(float duration, float from, float to) {
    if (!initWithDuration(duration)) return false;
    _from = from;
    _to = to;
    return true;
}

ProgressFromTo* ProgressFromTo::clone() const { return create(_duration, _from, _to); }

void ProgressFromTo::update(float t) {
    // From 20 to 80, t = 0.25 gives 15 + 20 = 35. t is not clamped here, so a t above 1 goes past
    // _to.
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) timer->setPercentage(lerp(_from, _to, t));
}

ProgressTo* ProgressTo::create(float duration, float to) {
    return createAutoreleased<ProgressTo>(duration, to);
}

bool ProgressTo::init(float duration, float to) {
    if (!initWithDuration(duration)) return false;
    _to = to;
    return true;
}

// _from is left out because startWithTarget reads it afresh.
ProgressTo* ProgressTo::clone() const { return create(_duration, _to); }

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A second run starts from the percentage at that moment, not from the first run's start.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) _from = timer->getPercentage();
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) timer->setPercentage(lerp(_from, _to, t));
}

} // namespace ve
