// The scheduler. Callbacks run game code that schedules and unschedules anything, so removal only
// marks an entry while an update runs; the vectors are compacted once the update is over.
#include "engine/schedule/Scheduler.h"

#include <algorithm>

#include "engine/schedule/TimeTolerance.h"

namespace ve {

// Runs per-frame updates and interval timers for targets, with a shared entry in _states holding
// each target's pause flag and its count of live timers and updates. Scheduling raises that count
// and removal lowers it, and the entry goes when it reaches zero. Removal sets a mark that every
// lookup and run respects; compact erases marked entries, at once when idle or at the end of the
// outermost update. Each update runs deferred functions first, then updates by priority, then
// timers.
std::shared_ptr<Scheduler::Timer> Scheduler::findTimer(const std::string& key, const void* target) const {
    for (const auto& t : _timers) {
        if (!t->removed && t->target == target && t->key == key) return t;
    }
    return nullptr;
}

// The first live entry sets the pause flag either way. Later ones can only turn it on, so
// scheduling something unpaused does not wake a paused target; that takes resumeTarget.
void Scheduler::addLive(void* target, bool paused) {
    TargetState& state = _states[target];
    if (state.live == 0) {
        state.paused = paused;
    } else if (paused) {
        state.paused = true;  // the caller knows the target is not running
    }
    ++state.live;
}

void Scheduler::dropLive(const void* target) {
    auto it = _states.find(target);
    if (it != _states.end() && --it->second.live <= 0) _states.erase(it);
}

void Scheduler::schedule(Callback callback, void* target, float interval, int repeat, float delay, bool paused,
                         const std::string& key) {
    if (!callback) return;
    if (auto existing = findTimer(key, target)) {
        // Elapsed time, repeat count, delay and callback stay as they were, and the new callback
        // is dropped.
        existing->interval = std::max(0.0f, interval);
        return;
    }
    auto t = std::make_shared<Timer>();
    t->callback = std::move(callback);
    t->target = target;
    t->key = key;
    t->interval = std::max(0.0f, interval);
    t->repeat = repeat < 0 ? REPEAT_FOREVER : repeat;
    t->delay = std::max(0.0f, delay);
    t->useDelay = delay > 0;
    _timers.push_back(std::move(t));
    addLive(target, paused);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    auto t = findTimer(key, target);
    if (!t) return;
    t->removed = true;
    dropLive(target);
    if (!_updating) compact();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& t : _timers) {
        if (t->target == target) t->removed = true;
    }
    for (auto& u : _updates) {
        if (u->target == target) u->removed = true;
    }
    // Dropping the whole entry replaces one dropLive per timer, and the pause flag goes with it.
    _states.erase(target);
    if (!_updating) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& t : _timers) t->removed = true;
    for (auto& u : _updates) u->removed = true;
    _states.clear();
    _nextFrame.clear();
    if (!_updating) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const { return findTimer(key, target) != nullptr; }

// For a target that already has an update, the callback and paused arguments are ignored. Sorting
// or inserting while an update runs is fine, because update walks a copy of the list.
void Scheduler::scheduleUpdate(Callback callback, void* target, int priority, bool paused) {
    if (!callback) return;
    auto byOrder = [](const std::shared_ptr<Update>& a, const std::shared_ptr<Update>& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    };
    for (auto& u : _updates) {
        if (!u->removed && u->target == target) {
            if (u->priority != priority) {
                u->priority = priority;
                std::stable_sort(_updates.begin(), _updates.end(), byOrder);
            }
            return;
        }
    }
    auto u = std::make_shared<Update>();
    u->callback = std::move(callback);
    u->target = target;
    u->priority = priority;
    u->order = ++_updateOrder;
    // The new order number is the highest so far, so the update lands after those of equal
    // priority.
    _updates.insert(std::upper_bound(_updates.begin(), _updates.end(), u, byOrder), u);
    addLive(target, paused);
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& u : _updates) {
        if (!u->removed && u->target == target) {
            u->removed = true;
            dropLive(target);
            break;
        }
    }
    if (!_updating) compact();
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    return std::any_of(_updates.begin(), _updates.end(),
                       [target](const auto& u) { return !u->removed && u->target == target; });
}

void Scheduler::pauseTarget(void* target) {
    auto it = _states.find(target);
    if (it != _states.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = _states.find(target);
    if (it != _states.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = _states.find(target);
    return it != _states.end() && it->second.paused;
}

void Scheduler::performNextFrame(std::function<void()> function) {
    if (function) _nextFrame.push_back(std::move(function));
}

void Scheduler::runTimer(Timer& timer, double dt) {
    timer.elapsed += dt;
    // After each call the timer may be gone or its target paused by the call itself.
    auto fire = [&](double covered) {
        timer.callback(float(covered));
        ++timer.timesExecuted;
        // The first call is not counted as a repeat: with repeat 2 the third call makes
        // timesExecuted 3 and ends the timer. The removed check keeps a callback that unscheduled
        // itself from lowering the live count twice.
        if (!timer.removed && timer.repeat != REPEAT_FOREVER && timer.timesExecuted > unsigned(timer.repeat)) {
            timer.removed = true;
            dropLive(timer.target);
        }
        return !timer.removed && !isTargetPaused(timer.target);
    };
    if (timer.useDelay) {
        if (timer.elapsed < timer.delay - kTimeTolerance) return;
        timer.useDelay = false;
        // Time past the delay counts towards the interval. With delay 1, interval 0.5 and 1.6
        // elapsed, the first call receives 1, and the 0.6 left lets the loop below fire once more,
        // leaving 0.1.
        timer.elapsed = std::max(0.0, timer.elapsed - timer.delay);
        if (!fire(timer.delay) || timer.interval <= kTimeTolerance) {
            timer.elapsed = 0;
            return;
        }
    } else if (timer.interval <= kTimeTolerance) {
        timer.elapsed = 0;
        fire(dt);
        return;
    }
    // The tolerance lets a timer fire when rounding leaves it just short of its interval, and the
    // clamp to zero keeps that shortfall from becoming negative time. With interval 0.5 and 1.2
    // elapsed it fires twice and keeps 0.2.
    while (timer.elapsed >= timer.interval - kTimeTolerance) {
        timer.elapsed = std::max(0.0, timer.elapsed - timer.interval);
        if (!fire(timer.interval)) return;
    }
}

void Scheduler::update(float dt) {
    const double scaled = double(dt) * _timeScale;
    // Taken out of the member first, so a function that defers another puts it in the next update
    // instead of extending this loop. These run before the updating mark is set by this call, so
    // what they schedule already takes part in this update.
    auto deferred = std::move(_nextFrame);
    _nextFrame.clear();
    for (auto& f : deferred) f();

    // A callback may call update again; only the outermost call clears the flag and compacts,
    // since the outer loop still relies on its indices.
    const bool outer = !_updating;
    _updating = true;
    // Snapshots: what is scheduled during this update waits for the next one.
    const auto updates = _updates;
    for (const auto& u : updates) {
        if (!u->removed && !isTargetPaused(u->target)) u->callback(float(scaled));
    }
    // Nothing is erased while updating, so the first count indices stay valid and newly added
    // timers fall beyond them. The shared_ptr is copied in the loop because an added timer may
    // reallocate the vector.
    const std::size_t count = _timers.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<Timer> t = _timers[i];
        if (!t->removed && !isTargetPaused(t->target)) runTimer(*t, scaled);
    }
    if (outer) {
        _updating = false;
        compact();
    }
}

void Scheduler::compact() {
    std::erase_if(_timers, [](const auto& t) { return t->removed; });
    std::erase_if(_updates, [](const auto& u) { return u->removed; });
}

} // namespace ve
