// Timers and per-frame updates: when calls happen, what they receive, and changes made from inside them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Scheduler.h"

namespace {

// Expected frame numbers below are seconds times sixty: a timer due after 0.5 s belongs to frame
// 30.
constexpr float kFrame = 1.0f / 60;

// A scheduler of its own, stepped frame by frame; each call notes the frame it ran in.
class SchedulerTest : public ::testing::Test {
protected:
    // The counter goes up before the update, so the first update is frame 1, and it carries on
    // over later calls: run(6) then run(30) ends at frame 36.
    void run(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            scheduler.update(dt);
        }
    }
    // The text is copied into the callback, but the frame is read through this when the call
    // happens, so an entry names the frame of the call and not that of the scheduling.
    ve::Scheduler::Callback noting(const std::string& what) {
        return [this, what](float) { journal.push_back(what + "@" + std::to_string(frame)); };
    }

    ve::Scheduler scheduler;
    int frame = 0;
    std::vector<std::string> journal;
    // The tests pass just the addresses; the values are not read. Two variables give two targets,
    // so the same key can be used once for each.
    int a = 0, b = 0;  // targets
};

TEST_F(SchedulerTest, DelayThenIntervalThenRepeatCount) {
    struct Case {
        const char* name;
        float interval;
        int repeat;
        float delay;
        std::vector<int> frames;  // of the calls within two seconds
    };
    // The repeat count is the number of calls after the first: 2 means three calls. With a delay
    // of 0.5 s and an interval of 0.1 s the first falls on frame 30 and the others six frames
    // apart, on 36 and 42.
    const std::vector<Case> cases = {
        {"once after a delay", 0, 0, 0.5f, {30}},
        {"delay, then two more every 0.1 s", 0.1f, 2, 0.5f, {30, 36, 42}},
        {"every 0.25 s, no delay, three calls", 0.25f, 2, 0, {15, 30, 45}},
        {"every frame after the delay, three calls", 0, 2, 0.1f, {6, 7, 8}},
        {"every frame at once", 0, 3, 0, {1, 2, 3, 4}},
        {"every 0.5 s for ever", 0.5f, ve::Scheduler::REPEAT_FOREVER, 0, {30, 60, 90, 120}},
    };
    for (const Case& c : cases) {
        ve::Scheduler s;
        std::vector<int> calls;
        int f = 0;
        s.schedule([&](float) { calls.push_back(f); }, &a, c.interval, c.repeat, c.delay, false, "k");
        // The callback holds f by reference, so the loop variable itself is the frame number that
        // gets recorded.
        for (f = 1; f <= 120; ++f) s.update(kFrame);
        EXPECT_EQ(calls, c.frames) << c.name;
        // A timer that has used up its repeats must be gone from its key; the endless one is still
        // there after the last frame.
        EXPECT_EQ(s.isScheduled("k", &a), c.repeat == ve::Scheduler::REPEAT_FOREVER) << c.name;
    }
}

TEST_F(SchedulerTest, CallsReceiveTheTimeTheyCover) {
    std::vector<float> delayed, every, perFrame;
    scheduler.schedule([&](float dt) { delayed.push_back(dt); }, &a, 0.2f, 1, 0.5f, false, "delayed");
    scheduler.schedule([&](float dt) { every.push_back(dt); }, &a, 0.1f, 1, 0, false, "every");
    scheduler.schedule([&](float dt) { perFrame.push_back(dt); }, &a, 0, 1, 0, false, "frame");
    run(60);
    // The comparison is exact on purpose. A timer with a delay or an interval hands over that
    // nominal value, first 0.5 and then 0.2, not a sum of frame times that carries rounding.
    EXPECT_EQ(delayed, (std::vector<float>{0.5f, 0.2f}));
    EXPECT_EQ(every, (std::vector<float>{0.1f, 0.1f}));
    EXPECT_EQ(perFrame, (std::vector<float>{kFrame, kFrame}));
}

TEST_F(SchedulerTest, IntervalShorterThanAFrameFiresAsOftenAsTimeAllows) {
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, &a, 0.005f, ve::Scheduler::REPEAT_FOREVER, 0, false, "fast");
    run(3);  // 0.05 s
    // Three frames are 0.05 s, and 0.05 / 0.005 gives ten calls, several in each frame.
    EXPECT_EQ(calls, 10);
    // A long frame catches up on every interval it spans; an every-frame timer still runs once.
    int perFrame = 0;
    scheduler.schedule([&](float) { ++perFrame; }, &b, 0, ve::Scheduler::REPEAT_FOREVER, 0, false, "slow");
    // One step of 0.1 s spans twenty more intervals of 0.005 s, which takes the count from 10 to
    // 30.
    run(1, 0.1f);
    EXPECT_EQ(calls, 30);
    EXPECT_EQ(perFrame, 1);
}

TEST_F(SchedulerTest, LongRunsKeepToTheClock) {
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, &a, 0.1f, ve::Scheduler::REPEAT_FOREVER, 0, false, "tick");
    run(600);
    // 600 frames are 10 s, so a call is due every six frames. If rounding pushed each call to the
    // seventh frame, the count would drop to 85.
    EXPECT_EQ(calls, 100);
}

TEST_F(SchedulerTest, SchedulingAKeyAgainOnlyChangesItsInterval) {
    scheduler.schedule(noting("first"), &a, 1.0f, ve::Scheduler::REPEAT_FOREVER, 0, false, "k");
    run(6);
    // Six frames are already counted here. With the new interval of twelve frames the timer fires
    // on frame 12, while the one for b starts from nothing and fires on frame 18.
    scheduler.schedule(noting("second"), &a, 0.2f, 0, 0, false, "k");
    scheduler.schedule(noting("other target"), &b, 0.2f, 0, 0, false, "k");
    run(30);
    // The timer kept its callback, its repeat and the time it had already counted.
    EXPECT_EQ(journal, (std::vector<std::string>{"first@12", "other target@18", "first@24", "first@36"}));
}

TEST_F(SchedulerTest, UnschedulingInsideACallbackIsSafe) {
    // Itself, during a long frame that would otherwise call it several times.
    int selfCalls = 0;
    // A frame of 0.1 s holds ten intervals of 0.01 s, so the catching up has to notice after the
    // first call that the timer is gone.
    scheduler.schedule([&](float) {
        ++selfCalls;
        scheduler.unschedule("self", &a);
    }, &a, 0.01f, ve::Scheduler::REPEAT_FOREVER, 0, false, "self");
    // A timer that comes later in the same frame, and an update.
    scheduler.schedule([&](float) {
        journal.push_back("killer");
        scheduler.unschedule("victim", &b);
        scheduler.unscheduleUpdate(&b);
    }, &a, 0.1f, 0, 0, false, "killer");
    scheduler.schedule(noting("victim"), &b, 0.1f, 0, 0, false, "victim");
    scheduler.scheduleUpdate([&](float) { journal.push_back("update"); }, &b, 0, false);
    run(1, 0.1f);
    run(1, 0.1f);
    EXPECT_EQ(selfCalls, 1);
    // Updates run ahead of timers, so the update of b gets its one call in the first frame before
    // the killer removes it. The victim is due in that same frame but comes after the killer, and
    // must not run.
    EXPECT_EQ(journal, (std::vector<std::string>{"update", "killer"}));
    EXPECT_FALSE(scheduler.isScheduled("self", &a));
    EXPECT_FALSE(scheduler.isUpdateScheduled(&b));
}

TEST_F(SchedulerTest, EverythingCanGoFromInsideACallback) {
    scheduler.schedule([&](float) {
        journal.push_back("first");
        // Queued before unscheduleAll in the same callback, so this shows that the call empties
        // the deferred queue as well as the timers and updates.
        scheduler.performNextFrame([&] { journal.push_back("dropped with the rest"); });
        scheduler.unscheduleAll();
    }, &a, 0, ve::Scheduler::REPEAT_FOREVER, 0, false, "first");
    scheduler.schedule(noting("second"), &b, 0, 0, 0, false, "second");
    scheduler.scheduleUpdate(noting("update"), &b, 0, false);
    run(3);
    // The update had its turn in frame 1 before any timer; the second timer was due in that frame
    // too and is dropped unrun.
    EXPECT_EQ(journal, (std::vector<std::string>{"update@1", "first"}));
}

TEST_F(SchedulerTest, TimerAddedInsideACallbackCountsFromTheNextFrame) {
    scheduler.schedule([&](float) {
        // With no interval and no delay it would be due at once, so an entry for frame 1 would
        // mean that the running pass had picked it up.
        scheduler.schedule(noting("added"), &b, 0, 0, 0, false, "added");
    }, &a, 0, 0, 0, false, "adder");
    run(1);
    EXPECT_TRUE(journal.empty());
    run(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"added@2"}));
}

TEST_F(SchedulerTest, PausedTargetsNeitherRunNorCountTime) {
    scheduler.schedule(noting("timer"), &a, 0.5f, 0, 0, false, "t");
    scheduler.scheduleUpdate(noting("update"), &a, 0, false);
    run(15);
    // Drops the entries of the first fifteen updates, so that what follows counts only calls made
    // after the pause.
    journal.clear();
    scheduler.pauseTarget(&a);
    EXPECT_TRUE(scheduler.isTargetPaused(&a));
    run(60);
    EXPECT_TRUE(journal.empty());
    scheduler.resumeTarget(&a);
    run(15);
    EXPECT_EQ(journal.size(), 16u);  // fifteen updates and the timer on the last frame
    // 0.25 s were counted before the pause and 0.25 s after it. The test's own counter ran on
    // through the pause: 15 + 60 + 15 is 90.
    EXPECT_EQ(journal.back(), "timer@90");
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenInScheduleOrderBeforeTimers) {
    int c = 0, d = 0;
    // Scheduled first but expected last, which tells the rule of updates before timers apart from
    // plain scheduling order.
    scheduler.schedule(noting("timer"), &a, 0, 0, 0, false, "t");
    scheduler.scheduleUpdate(noting("b at 0"), &b, 0, false);
    scheduler.scheduleUpdate(noting("c at -5"), &c, -5, false);
    scheduler.scheduleUpdate(noting("d at 0"), &d, 0, false);
    scheduler.scheduleUpdate(noting("a at 3"), &a, 3, false);
    run(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"c at -5@1", "b at 0@1", "d at 0@1", "a at 3@1", "timer@1"}));
    journal.clear();
    // The first callback stays, so the journal still reads "b at 0", while the new priority of 10
    // puts it behind a at 3.
    scheduler.scheduleUpdate(noting("ignored"), &b, 10, false);  // only moves b to the back
    run(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"c at -5@2", "d at 0@2", "a at 3@2", "b at 0@2"}));
}

TEST_F(SchedulerTest, TimeScaleScalesWhatCallsReceiveAndWhenTimersFire) {
    std::vector<float> received;
    scheduler.setTimeScale(0.5f);
    scheduler.scheduleUpdate([&](float dt) { received.push_back(dt); }, &a, 0, false);
    scheduler.schedule(noting("half speed"), &b, 0.5f, 0, 0, false, "t");
    run(60);
    EXPECT_FLOAT_EQ(received.front(), kFrame / 2);
    // At half speed each frame counts as 1/120 s, so 0.5 s takes sixty frames instead of thirty.
    EXPECT_EQ(journal, (std::vector<std::string>{"half speed@60"}));
}

TEST_F(SchedulerTest, PerformNextFrameRunsOnceAtTheStartOfTheNextUpdate) {
    scheduler.scheduleUpdate([&](float) { journal.push_back("update"); }, &a, 0, false);
    scheduler.performNextFrame([&] {
        journal.push_back("deferred");
        // Queued while the deferred calls are being run; it has to wait for the next update and
        // not join the current round.
        scheduler.performNextFrame([&] { journal.push_back("deferred again"); });
    });
    run(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"deferred", "update", "deferred again", "update", "update"}));
}

// Nodes pause their timers off stage; the director's scheduler is the one they use.
class NodeTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The director is shared by the whole process, so it is reset before and after each test
        // to keep one test's nodes and timers out of the next.
        ve::Director::getInstance()->reset();
        scene = ve::Scene::create();
        ve::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { ve::Director::getInstance()->reset(); }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) ve::Director::getInstance()->stepFrame(kFrame);
    }
    ve::Scene* scene = nullptr;
};

TEST_F(NodeTimerTest, TimersOfANodeOffStageWaitAndStopWithCleanup) {
    ve::Node* node = ve::Node::create();
    // Holds the node while it has no parent, at the start and between the removals below; the
    // release at the end pairs with it.
    node->retain();
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick", 0.1f);
    step(30);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(node->isScheduled("tick"));
    scene->addChild(node);
    step(30);
    EXPECT_EQ(calls, 5);
    // Without cleanup the timer is kept but stands still: thirty frames off stage add nothing, and
    // six frames back on stage give the sixth call.
    node->removeFromParentAndCleanup(false);
    step(30);
    EXPECT_EQ(calls, 5);
    scene->addChild(node);
    step(6);
    EXPECT_EQ(calls, 6);
    // With cleanup the timer itself goes, so putting the node back on stage does not revive it.
    node->removeFromParentAndCleanup(true);
    EXPECT_FALSE(node->isScheduled("tick"));
    scene->addChild(node);
    step(30);
    EXPECT_EQ(calls, 6);
    node->release();
}

TEST_F(NodeTimerTest, ScheduleOnceAndUnscheduleFromTheCallback) {
    ve::Node* node = ve::Node::create();
    scene->addChild(node);
    int once = 0, selfStopping = 0;
    node->scheduleOnce([&](float) { ++once; }, 0.2f, "once");
    // Two seconds would allow forty calls at 0.05 s; the third one removes the timer from inside
    // its own callback.
    node->schedule([&, node](float) {
        if (++selfStopping == 3) node->unschedule("self");
    }, "self", 0.05f);
    step(120);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(selfStopping, 3);
    EXPECT_FALSE(node->isScheduled("once"));
    EXPECT_FALSE(node->isScheduled("self"));
}

} // namespace
