// One scheduler update with 500 interval timers and 100 per-frame updates on 100 targets, and the
// same while every timer is re-scheduled (the game re-schedules keys it already has).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/schedule/Scheduler.h"

namespace {

// Times the scheduler alone, with no director or scene: a rig registers its callbacks once,
// untimed, and the loops then advance the scheduler by 1/60 s. The callbacks only raise a shared
// counter, so the cost is almost all bookkeeping.
constexpr int TARGETS = 100, TIMERS_PER_TARGET = 5;

// The callbacks capture this and the targets are known by the addresses of vector elements, so a
// rig must stay in place and its vector must not grow.
struct Rig {
    ve::Scheduler scheduler;
    std::vector<int> targets = std::vector<int>(TARGETS);
    std::vector<std::string> keys;
    long calls = 0;

    Rig() {
        for (int k = 0; k < TIMERS_PER_TARGET; ++k) keys.push_back("timer" + std::to_string(k));
        for (int t = 0; t < TARGETS; ++t) {
            for (int k = 0; k < TIMERS_PER_TARGET; ++k) schedule(t, k);
            scheduler.scheduleUpdate([this](float) { ++calls; }, &targets[t], t % 3, false);
        }
    }
    void schedule(int t, int k) {
        // Intervals run from 0.05 s to 0.25 s, so timer0 falls due about every 3 updates and
        // timer4 about every 15.
        scheduler.schedule([this](float) { ++calls; }, &targets[t], 0.05f * float(k + 1),
                           ve::Scheduler::REPEAT_FOREVER, 0, false, keys[std::size_t(k)]);
    }
};

void BM_SchedulerUpdate(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) rig.scheduler.update(1.0f / 60);
    benchmark::DoNotOptimize(rig.calls);
}
BENCHMARK(BM_SchedulerUpdate);

void BM_RescheduleEveryTimer(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        for (int t = 0; t < TARGETS; ++t)
            for (int k = 0; k < TIMERS_PER_TARGET; ++k) rig.schedule(t, k);
        rig.scheduler.update(1.0f / 60);
    }
    benchmark::DoNotOptimize(rig.calls);
}
BENCHMARK(BM_RescheduleEveryTimer);

} // namespace
