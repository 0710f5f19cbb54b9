// Per-frame updates and interval timers, keyed by (target, key). Timers of paused targets do not run;
// nodes pause their timers while they are off stage.
//
// Timing: a timer with interval i > 0 fires as often as the elapsed time allows, so a frame longer than
// i fires it several times (each call receives i) and long runs keep to the clock; an interval of 0
// fires once a frame (the call receives the frame's dt). A delay d puts the first call at d (it
// receives d); the following calls come every i after it. Adding a timer inside an update lets it count
// time from the next frame. Unscheduling any timer, the running one included, is safe inside a callback:
// a removed timer is never called again, not even in the same frame.
//
// A target's paused state lives as long as it has timers: the first timer or update scheduled for a
// target sets it from `paused`, and pauseTarget on a target without any does nothing.
// Deliberately absent: threads, script callbacks, per-timer time scales.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ve {

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    // repeat: number of calls after the first, or -1 (REPEAT_FOREVER). delay: wait before the first call.
    // Scheduling a key the target already has only changes that timer's interval.
    static constexpr int REPEAT_FOREVER = -1;
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    void schedule(Callback callback, void* target, float interval, int repeat, float delay, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    // Every timer and update, and the functions waiting for the next frame.
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;

    // Per-frame update with priority (lower first; equal priorities in the order scheduled); one per
    // target: scheduling it again only changes the priority.
    void scheduleUpdate(Callback callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(const void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Scales dt for everything it runs (1 = real time).
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // Runs the functions of performNextFrame, then updates, then timers in the order they were scheduled.
    void update(float dt);

    // Runs a function once at the start of the next update (used to defer work out of callbacks).
    void performNextFrame(std::function<void()> function);

private:
    struct Timer {
        Callback callback;
        void* target = nullptr;
        std::string key;
        double interval = 0, delay = 0, elapsed = 0;
        int repeat = REPEAT_FOREVER;
        unsigned timesExecuted = 0;
        bool useDelay = false, removed = false;
    };
    struct Update {
        Callback callback;
        void* target = nullptr;
        int priority = 0;
        std::uint64_t order = 0;
        bool removed = false;
    };
    struct TargetState {
        bool paused = false;
        int live = 0;  // timers and update not removed
    };
    std::shared_ptr<Timer> findTimer(const std::string& key, const void* target) const;
    void addLive(void* target, bool paused);
    void dropLive(const void* target);
    void runTimer(Timer& timer, double dt);
    void compact();

    // Held by shared_ptr so that a callback survives its own unscheduling while it runs.
    std::vector<std::shared_ptr<Timer>> _timers;
    std::vector<std::shared_ptr<Update>> _updates;  // sorted by priority, then order
    std::unordered_map<const void*, TargetState> _states;
    std::vector<std::function<void()>> _nextFrame;
    std::uint64_t _updateOrder = 0;
    float _timeScale = 1;
    bool _updating = false;
};

} // namespace ve
