// The actions made of actions: sequence, spawn, repeat, repeat forever, and the action on another node.
// Any inner call may run game code that stops the composite itself (a call at the end of a sequence that
// stops every action of the node); stop() forgets the target, so each composite checks _target after every
// inner call and leaves at once when it is gone.
//
// Only t == 1 exactly ends a composite: that is what the last step passes, and what every easing curve
// gives at its end. An overshooting curve (back, elastic) passes t outside [0, 1] on the way; the first
// and last parts of a sequence or repeat then run before their start or past their end, so the whole
// swings like a single action would, while the parts in between are held at their ends. A part without
// duration runs once, the first time its moment is reached.
#include <algorithm>

#include "engine/action/ActionCreate.h"
#include "engine/action/IntervalActions.h"
#include "engine/scene/Node.h"
#include "engine/schedule/TimeTolerance.h"

namespace ve {

namespace {

std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> kept;
    for (FiniteTimeAction* a : actions) {
        if (a) kept.push_back(a);
    }
    return kept;
}

std::vector<FiniteTimeAction*> clones(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : actions) copies.push_back(a->clone());
    return copies;
}

void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) a->release();
    actions.clear();
}

// Progress of a part that spans [begin, begin + length]; `before` and `past` let it leave [0, 1].
float localProgress(double time, double begin, double length, bool before, bool past) {
    double local = (time - begin) / length;
    if (!before) local = std::max(local, 0.0);
    if (!past) local = std::min(local, 1.0);
    return float(local);
}

} // namespace

// ---- Sequence ----

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    const auto kept = withoutNulls(actions);
    if (kept.empty()) return nullptr;
    return detail::makeAction<Sequence>([&](Sequence& s) { return s.init(kept); });
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    const auto kept = withoutNulls(actions);
    if (kept.empty()) return false;
    double end = 0;
    for (FiniteTimeAction* a : kept) {
        a->retain();
        _actions.push_back(a);
        end += a->getDuration();
        _ends.push_back(end);
    }
    initWithDuration(float(end));
    return true;
}

Sequence::~Sequence() { releaseAll(_actions); }

Sequence* Sequence::clone() const { return Sequence::create(clones(_actions)); }

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) reversed.push_back((*it)->reverse());
    return Sequence::create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = -1;
    _currentRunning = false;
}

void Sequence::stop() {
    if (_currentRunning) {
        _currentRunning = false;
        _actions[std::size_t(_current)]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (!_target) return;
    const bool last = t == 1.0f;
    const double time = last ? _ends.back() : double(t) * _duration;
    const int count = int(_actions.size());
    // Each action starts only when it is reached, so "To" actions read the node as the previous one
    // left it. A curve that swings back holds the current action rather than restarting earlier ones.
    while (true) {
        if (_currentRunning) {
            FiniteTimeAction* a = _actions[std::size_t(_current)];
            const double begin = _current == 0 ? 0 : _ends[std::size_t(_current - 1)];
            const double end = _ends[std::size_t(_current)];
            const double length = end - begin;
            const bool final = _current == count - 1;
            if (!last && (time < end - kTimeTolerance || (final && length > 0))) {
                if (length > 0) a->update(localProgress(time, begin, length, _current == 0, final));
                return;
            }
            a->update(1);
            if (!_target) return;
            _currentRunning = false;
            a->stop();
            if (!_target) return;
        }
        if (_current + 1 >= count) return;
        ++_current;
        _currentRunning = true;
        _actions[std::size_t(_current)]->startWithTarget(_target);
        if (!_target) return;
    }
}

// ---- Spawn ----

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    const auto kept = withoutNulls(actions);
    if (kept.empty()) return nullptr;
    return detail::makeAction<Spawn>([&](Spawn& s) { return s.init(kept); });
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    const auto kept = withoutNulls(actions);
    if (kept.empty()) return false;
    float longest = 0;
    for (FiniteTimeAction* a : kept) {
        a->retain();
        _actions.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    _finished.assign(_actions.size(), true);
    initWithDuration(longest);
    return true;
}

Spawn::~Spawn() { releaseAll(_actions); }

Spawn* Spawn::clone() const { return Spawn::create(clones(_actions)); }

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* a : _actions) reversed.push_back(a->reverse());
    return Spawn::create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished.assign(_actions.size(), true);
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        _finished[i] = false;
        _actions[i]->startWithTarget(target);
        if (!_target) return;
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (!_finished[i]) {
            _finished[i] = true;
            _actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!_target) return;
    const bool last = t == 1.0f;
    const double time = double(t) * _duration;
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* a = _actions[i];
        const double length = a->getDuration();
        // The longest parts end with the spawn; they follow an overshooting curve past their end.
        const bool longest = length >= _duration - kTimeTolerance;
        const bool ends = last || length <= 0 || (!longest && time >= length - kTimeTolerance);
        a->update(ends ? 1.0f : localProgress(time, 0, length, true, longest));
        if (!_target) return;
        if (ends) {
            _finished[i] = true;
            a->stop();
            if (!_target) return;
        }
    }
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    return detail::makeAction<Repeat>([&](Repeat& r) { return r.init(action, times); });
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    _inner = action;
    _inner->retain();
    _times = times;
    initWithDuration(action->getDuration() * float(times));
    return true;
}

Repeat::~Repeat() {
    if (_inner) _inner->release();
}

Repeat* Repeat::clone() const { return Repeat::create(_inner->clone(), _times); }

Repeat* Repeat::reverse() const { return Repeat::create(_inner->reverse(), _times); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _total = 0;
    _innerRunning = false;
}

void Repeat::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

bool Repeat::isDone() const { return ActionInterval::isDone(); }

void Repeat::update(float t) {
    if (!_target) return;
    const double length = _inner->getDuration();
    const bool last = t == 1.0f || length <= 0;
    const double time = double(t) * _duration;
    while (_total < _times) {
        if (!_innerRunning) {
            _innerRunning = true;
            _inner->startWithTarget(_target);
            if (!_target) return;
        }
        const double begin = double(_total) * length;
        const bool final = _total + 1 == _times;
        if (!last && (time < begin + length - kTimeTolerance || final)) {
            _inner->update(localProgress(time, begin, length, _total == 0, final));
            return;
        }
        _inner->update(1);
        if (!_target) return;
        _innerRunning = false;
        _inner->stop();
        if (!_target) return;
        ++_total;
    }
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    return detail::makeAction<RepeatForever>([&](RepeatForever& r) { return r.init(action); });
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    _inner = action;
    _inner->retain();
    initWithDuration(action->getDuration());
    return true;
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

RepeatForever* RepeatForever::clone() const { return RepeatForever::create(_inner->clone()); }

RepeatForever* RepeatForever::reverse() const { return RepeatForever::create(_inner->reverse()); }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (_target) _inner->stop();
    ActionInterval::stop();
}

bool RepeatForever::isDone() const { return false; }

void RepeatForever::step(float dt) {
    if (!_target) return;
    // A frame longer than the inner action runs it several times; the cap keeps a tiny duration from
    // turning one frame into an endless loop.
    constexpr int kMaxRunsPerStep = 1000;
    float remaining = dt;
    for (int runs = 0; runs < kMaxRunsPerStep; ++runs) {
        _inner->step(remaining);
        if (!_target || !_inner->isDone()) return;
        const double overshoot = double(_inner->getElapsed()) - _inner->getDuration();
        _inner->stop();
        if (!_target) return;
        _inner->startWithTarget(_target);
        if (!_target) return;
        if (_inner->getDuration() <= 0 || overshoot <= kTimeTolerance) return;
        remaining = float(overshoot);
    }
}

// ---- TargetedAction ----

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    if (!target || !action) return nullptr;
    return detail::makeAction<TargetedAction>([&](TargetedAction& a) { return a.init(target, action); });
}

bool TargetedAction::init(Node* target, FiniteTimeAction* action) {
    if (!target || !action) return false;
    _forced = target;
    _forced->retain();
    _action = action;
    _action->retain();
    initWithDuration(action->getDuration());
    return true;
}

TargetedAction::~TargetedAction() {
    if (_action) _action->release();
    if (_forced) _forced->release();
}

TargetedAction* TargetedAction::clone() const { return TargetedAction::create(_forced, _action->clone()); }

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _action->startWithTarget(_forced);
}

void TargetedAction::stop() {
    if (_target) _action->stop();
    ActionInterval::stop();
}

void TargetedAction::update(float t) {
    if (_target) _action->update(t);
}

} // namespace ve
