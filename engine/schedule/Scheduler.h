// Per-frame updates and interval timers, keyed by (target, key). A timer fires as often as the elapsed
// time allows (an interval shorter than the frame fires once a frame). Unscheduling any timer, the
// running one included, is safe inside a callback. Timers of paused targets do not run; nodes pause
// their timers while they are off stage.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ve {

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    // repeat: number of calls after the first, or -1 (REPEAT_FOREVER). delay: wait before the first call.
    static constexpr int REPEAT_FOREVER = -1;
    void schedule(Callback callback, void* target, float interval, int repeat, float delay, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;

    // Per-frame update with priority (lower first); one per target.
    void scheduleUpdate(Callback callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Scales dt for everything it runs (1 = real time).
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // Runs updates first, then timers, in the order they were scheduled.
    void update(float dt);

    // Runs a function once at the start of the next update (used to defer work out of callbacks).
    void performNextFrame(std::function<void()> function);

private:
    struct Timer {
        Callback callback;
        void* target = nullptr;
        std::string key;
        float interval = 0, delay = 0, elapsed = 0;
        int repeat = REPEAT_FOREVER;
        unsigned timesExecuted = 0;
        bool useDelay = false, removed = false;
    };
    struct Update {
        Callback callback;
        void* target = nullptr;
        int priority = 0;
        bool removed = false;
    };
    std::vector<Timer> _timers;
    std::vector<Update> _updates;
    std::map<const void*, bool> _paused;
    std::vector<std::function<void()>> _nextFrame;
    float _timeScale = 1;
    bool _updating = false;
};

} // namespace ve
