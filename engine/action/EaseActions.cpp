// The easing wrappers: the inner action sees the curve of the progress instead of the progress.
// Reversing an eased action reverses the inner action and mirrors the curve (in becomes out).
#include "engine/action/EaseActions.h"

#include "engine/action/ActionCreate.h"
#include "engine/action/TweenFunctions.h"

namespace ve {

// An eased action holds one inner action, takes over its duration and forwards start, stop and
// progress to it, with the progress sent through ease() first. The base class does this
// forwarding; the concrete classes add creation, cloning, reversal and the curve, generated by two
// macros from a curve name and a mirror class. initWithAction() must have succeeded before a run
// starts, because startWithTarget() uses the inner action without a null check.
bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    _inner = action;
    _inner->retain();
    initWithDuration(action->getDuration());
    return true;
}

// Balances the retain in initWithAction(); the pointer is still null if that call was given no
// action.
ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

// The inner action is stopped only while a target is set, and before the base class ends the run.
void ActionEase::stop() {
    if (_target) _inner->stop();
    ActionInterval::stop();
}

// The curve's result is not clamped, so an overshooting curve can hand the inner action a value
// below 0 or above 1, and the inner update() has to cope with that.
void ActionEase::update(float t) {
    if (_target) _inner->update(ease(t));
}

namespace {

// A null action makes initWithAction() return false, and the lambda hands that result on to
// makeAction().
template <class T>
T* makeEase(ActionInterval* action) {
    return detail::makeAction<T>([&](T& e) { return e.initWithAction(action); });
}

} // namespace

// Plain curves: create, clone, the curve, and the class whose curve mirrors this one.
#define VE_DEFINE_EASE(Name, Curve, Mirror)                                                    \
    Name* Name::create(ActionInterval* action) { return makeEase<Name>(action); }              \
    Name* Name::clone() const { return Name::create(_inner->clone()); }                        \
    ActionInterval* Name::reverse() const { return Mirror::create(_inner->reverse()); }        \
    float Name::ease(float t) const { return tween::Curve(t); }

// Curves with a rate or a period, which the mirrored curve keeps.
#define VE_DEFINE_EASE_PARAM(Name, Curve, Mirror)                                              \
    Name* Name::create(ActionInterval* action, float param) {                                  \
        Name* e = makeEase<Name>(action);                                                      \
        if (e) e->_param = param;                                                              \
        return e;                                                                              \
    }                                                                                          \
    Name* Name::clone() const { return Name::create(_inner->clone(), _param); }                \
    ActionInterval* Name::reverse() const { return Mirror::create(_inner->reverse(), _param); } \
    float Name::ease(float t) const { return tween::Curve(t, _param); }

// EaseIn with rate 3 around a move reverses to EaseOut with rate 3 around the reversed move. In
// and out name each other as mirror and in-out names itself, so reversing twice returns to the
// first class; a new curve must keep its pair consistent in the same way.
VE_DEFINE_EASE_PARAM(EaseIn, easeIn, EaseOut)
VE_DEFINE_EASE_PARAM(EaseOut, easeOut, EaseIn)
VE_DEFINE_EASE_PARAM(EaseInOut, easeInOut, EaseInOut)
VE_DEFINE_EASE(EaseSineIn, sineEaseIn, EaseSineOut)
VE_DEFINE_EASE(EaseSineOut, sineEaseOut, EaseSineIn)
VE_DEFINE_EASE(EaseSineInOut, sineEaseInOut, EaseSineInOut)
VE_DEFINE_EASE(EaseExponentialIn, expoEaseIn, EaseExponentialOut)
VE_DEFINE_EASE(EaseExponentialOut, expoEaseOut, EaseExponentialIn)
VE_DEFINE_EASE(EaseExponentialInOut, expoEaseInOut, EaseExponentialInOut)
VE_DEFINE_EASE(EaseBackIn, backEaseIn, EaseBackOut)
VE_DEFINE_EASE(EaseBackOut, backEaseOut, EaseBackIn)
VE_DEFINE_EASE(EaseBackInOut, backEaseInOut, EaseBackInOut)
VE_DEFINE_EASE_PARAM(EaseElasticIn, elasticEaseIn, EaseElasticOut)
VE_DEFINE_EASE_PARAM(EaseElasticOut, elasticEaseOut, EaseElasticIn)
VE_DEFINE_EASE_PARAM(EaseElasticInOut, elasticEaseInOut, EaseElasticInOut)
VE_DEFINE_EASE(EaseBounceIn, bounceEaseIn, EaseBounceOut)
VE_DEFINE_EASE(EaseBounceOut, bounceEaseOut, EaseBounceIn)
VE_DEFINE_EASE(EaseBounceInOut, bounceEaseInOut, EaseBounceInOut)
VE_DEFINE_EASE(EaseQuadraticActionIn, quadEaseIn, EaseQuadraticActionOut)
VE_DEFINE_EASE(EaseQuadraticActionOut, quadEaseOut, EaseQuadraticActionIn)
VE_DEFINE_EASE(EaseQuadraticActionInOut, quadEaseInOut, EaseQuadraticActionInOut)

#undef VE_DEFINE_EASE
#undef VE_DEFINE_EASE_PARAM

} // namespace ve
