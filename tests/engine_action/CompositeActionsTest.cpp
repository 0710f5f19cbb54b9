// Sequences, spawns, repeats and targeted actions: when each part runs, and that chains keep time.
#include <algorithm>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"

namespace {

using ve::Vec2;

// Steps composite actions frame by frame and checks which frame each part runs in. Marks placed
// among the timed parts append "name@frame" to a shared journal, and comparing the whole journal
// checks both the order and the timing of the calls. Frames last 1/60 s, so a part of half a
// second takes 30 of them. Where a test needs a longer frame it steps the fixture directly, which
// leaves the frame counter behind, and those tests count calls in a local variable instead.
class CompositeActionsTest : public ActionFixture {
protected:
    // A call that notes the frame it ran in.
    ve::CallFunc* mark(const std::string& what) {
        // The label is copied into the call, which may run many frames after the argument is gone.
        // The frame number is read when the call runs, not when the mark is made.
        return ve::CallFunc::create([this, what] { journal.push_back(what + "@" + std::to_string(frame)); });
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Counted before the step, so a mark that runs inside the step sees the number of that
            // very frame, starting at 1.
            ++frame;
            step();
        }
    }
    // Carries on across run() calls: run(1) followed by run(29) ends at frame 30.
    int frame = 0;
    std::vector<std::string> journal;
};

TEST_F(CompositeActionsTest, SequenceOfInstantsCompletesInTheFrameItIsReached) {
    ve::Node* node = onStage();
    node->runAction(ve::Sequence::create({mark("a"), mark("b"), ve::Sequence::create({mark("c"), mark("d")})}));
    node->runAction(ve::Sequence::create(
        {ve::DelayTime::create(0.5f), ve::Sequence::create({mark("e"), mark("f")}), ve::Repeat::create(mark("g"), 2)}));
    run(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a@1", "b@1", "c@1", "d@1"}));
    // The sequence made only of instants is already gone; the one still waiting out its half
    // second is left.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    run(29);
    EXPECT_EQ(journal.back(), "g@30");
    // Four marks from frame 1, then e, f and g twice in frame 30.
    EXPECT_EQ(journal.size(), 8u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeActionsTest, InstantsAtJoinsRunInTheFrameTheJoinIsReached) {
    ve::Node* node = onStage();
    node->runAction(ve::Sequence::create({ve::MoveBy::create(0.5f, Vec2(30, 0)), mark("after move"),
                                          ve::DelayTime::create(0.25f), mark("after delay"),
                                          ve::MoveBy::create(0.25f, Vec2(0, 30)), mark("end")}));
    run(30);
    // The joins lie at 0.5, 0.75 and 1 second, so at frames 30, 45 and 60.
    EXPECT_EQ(journal, (std::vector<std::string>{"after move@30"}));
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
    run(30);
    EXPECT_EQ(journal, (std::vector<std::string>{"after move@30", "after delay@45", "end@60"}));
    EXPECT_EQ(node->getPosition(), Vec2(30, 30));
}

TEST_F(CompositeActionsTest, JoinsFallOnTheirFrameDespiteFloatRounding) {
    // Pairs whose join, computed from float progress, lands a hair before the first part's end.
    const std::vector<std::pair<float, float>> pairs = {{0.3f, 0.1f}, {0.3f, 0.5f}, {0.4f, 0.3f}, {0.6f, 0.2f}};
    for (const auto& [first, second] : pairs) {
        ve::Node* node = onStage();
        node->runAction(ve::Sequence::create({ve::DelayTime::create(first), mark(std::to_string(first)),
                                              ve::DelayTime::create(second)}));
    }
    // The longest first part is 0.6 s, or 36 frames. The second parts need not finish, since they
    // only shift where the join lies within the whole.
    run(36);
    // Two pairs share a first part of 0.3, so that label appears twice, both times at 0.3 * 60 =
    // 18.
    EXPECT_EQ(journal, (std::vector<std::string>{"0.300000@18", "0.300000@18", "0.400000@24", "0.600000@36"}));
}

TEST_F(CompositeActionsTest, OvershootCarriesIntoTheNextActionSoChainsDoNotDrift) {
    // Forty waits of a frame and a half: each ends mid-frame, and the rest of that frame counts for the
    // next, so the chain ends after exactly one second instead of one frame late per link.
    std::vector<ve::FiniteTimeAction*> chain;
    // 40 * 0.025 s is one second. If each wait were rounded up to two whole frames, the end would
    // come at frame 80.
    for (int i = 0; i < 40; ++i) chain.push_back(ve::DelayTime::create(0.025f));
    chain.push_back(mark("end"));
    ve::Node* node = onStage();
    node->runAction(ve::Sequence::create(chain));
    // The first wait ends at 1.5 frames and is noticed in frame 2. The spare half frame counts for
    // the second wait, which therefore ends at frame 3 and not 4.
    node->runAction(ve::Sequence::create({ve::DelayTime::create(0.025f), mark("1.5 frames"),
                                          ve::DelayTime::create(0.025f), mark("3 frames")}));
    run(60);
    EXPECT_EQ(journal, (std::vector<std::string>{"1.5 frames@2", "3 frames@3", "end@60"}));
}

TEST_F(CompositeActionsTest, EachSequencePartReadsTheNodeWhenItIsReached) {
    ve::Node* node = onStage();
    node->runAction(ve::Sequence::create({ve::MoveBy::create(0.5f, Vec2(100, 0)), ve::MoveTo::create(0.5f, Vec2(0, 0)),
                                          ve::ScaleBy::create(0.5f, 2), ve::ScaleTo::create(0.5f, 1)}));
    run(45);
    // MoveTo is made while the node is at 0 but reached when it is at 100, so half-way it stands
    // at 50. A start read at creation would leave it at 0.
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3f);
    run(60);
    // Frame 105 is half-way through ScaleTo, which begins from the 2 that ScaleBy reached at frame
    // 90: (2 + 1) / 2 = 1.5.
    EXPECT_NEAR(node->getScaleX(), 1.5f, 1e-3f);
    run(15);
    EXPECT_EQ(node->getScaleX(), 1);
}

TEST_F(CompositeActionsTest, SpawnRunsTogetherForAsLongAsTheLongest) {
    ve::Node* node = onStage();
    auto* spawn = ve::Spawn::create({ve::MoveBy::create(1, Vec2(60, 0)), ve::RotateBy::create(0.5f, 90), mark("now")});
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1);
    node->runAction(ve::Sequence::create({spawn, mark("after")}));
    run(30);
    // The shorter rotation is complete at frame 30 and has to hold its end while the move runs on.
    EXPECT_EQ(node->getRotation(), 90);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f);
    run(30);
    EXPECT_EQ(node->getPositionX(), 60);
    // The instant runs in the first frame although it is listed last, and the next part of the
    // sequence waits for the one-second move.
    EXPECT_EQ(journal, (std::vector<std::string>{"now@1", "after@60"}));
}

TEST_F(CompositeActionsTest, RepeatRestartsItsActionSoMovesAddUp) {
    ve::Node* node = onStage();
    auto* repeat = ve::Repeat::create(ve::Sequence::create({ve::MoveBy::create(0.25f, Vec2(10, 0)), mark("lap")}), 3);
    EXPECT_FLOAT_EQ(repeat->getDuration(), 0.75f);
    node->runAction(repeat);
    run(45);
    EXPECT_EQ(journal, (std::vector<std::string>{"lap@15", "lap@30", "lap@45"}));
    // Each lap starts from where the last one stopped, giving 10, 20, then 30. Restarting from the
    // first position would end at 10.
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeActionsTest, RepeatCounts) {
    struct Case {
        unsigned times;
        std::size_t calls;
    };
    // Zero repeats make no call, yet the action must still finish rather than linger on the node.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{4, 4}}) {
        // The journal is shared by the cases, so earlier calls would be counted again without
        // this.
        journal.clear();
        ve::Node* node = onStage();
        node->runAction(ve::Repeat::create(mark("x"), c.times));
        run(1);
        EXPECT_EQ(journal.size(), c.calls) << c.times;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.times;
    }
}

TEST_F(CompositeActionsTest, RepeatForeverKeepsTimeAcrossRunsAndNeverEnds) {
    ve::Node* node = onStage();
    int laps = 0;
    node->runAction(ve::RepeatForever::create(
        ve::Sequence::create({ve::DelayTime::create(0.025f), ve::CallFunc::create([&] { ++laps; })})));
    run(60);
    EXPECT_EQ(laps, 40);
    // A long frame runs as many laps as fit in it.
    step(1, 0.1f);
    // 0.1 s holds four laps of 0.025 s, so 40 becomes 44.
    EXPECT_EQ(laps, 44);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(CompositeActionsTest, RepeatForeverOfAnInstantRunsOnceAFrame) {
    ve::Node* node = onStage();
    int calls = 0;
    node->runAction(ve::RepeatForever::create(ve::Sequence::create({ve::CallFunc::create([&] { ++calls; })})));
    run(5);
    step(1, 1.0f);
    // An instant takes up no time, so no number of laps could ever fill a frame. It runs once per
    // step however long the step is: five short frames and one of a full second make 6.
    EXPECT_EQ(calls, 6);
}

TEST_F(CompositeActionsTest, EasedSequenceStillEndsOnItsTargetAndCallsAtTheEnd) {
    ve::Node* node = onStage();
    node->runAction(ve::Sequence::create(
        {ve::EaseElasticOut::create(ve::Sequence::create({ve::MoveBy::create(0.25f, Vec2(40, 0)),
                                                          ve::MoveBy::create(0.25f, Vec2(0, 40))})),
         mark("end")}));
    // The curve overshoots 1 early on: the last move swings past its end, then settles on it.
    float highest = 0;
    // Stops one frame short of the end and samples each frame, so the swing is seen before the
    // final landing.
    for (int i = 0; i < 29; ++i) {
        run(1);
        highest = std::max(highest, node->getPositionY());
    }
    // The last move ends at 40, so a height over 45 needs an eased progress above 1.0625, passed
    // on to the inner sequence without clamping.
    EXPECT_GT(highest, 45);
    // The eased value has already gone past 1, but the following mark depends on elapsed time and
    // must not have run.
    EXPECT_TRUE(journal.empty());
    run(1);
    EXPECT_EQ(node->getPosition(), Vec2(40, 40));
    EXPECT_EQ(journal, (std::vector<std::string>{"end@30"}));
}

TEST_F(CompositeActionsTest, TargetedActionMovesTheOtherNode) {
    ve::Node* runner = onStage("runner");
    ve::Node* other = onStage("other");
    runner->runAction(ve::Sequence::create(
        {ve::TargetedAction::create(other, ve::MoveBy::create(0.5f, Vec2(20, 0))), ve::MoveBy::create(0.5f, Vec2(0, 5))}));
    run(30);
    EXPECT_EQ(other->getPosition(), Vec2(20, 0));
    // The first part takes its time in the runner's sequence but moves only the other node.
    EXPECT_EQ(runner->getPosition(), Vec2(0, 0));
    run(30);
    EXPECT_EQ(runner->getPosition(), Vec2(0, 5));
}

TEST_F(CompositeActionsTest, EmptyOrNullPartsAreSkipped) {
    EXPECT_EQ(ve::Sequence::create(std::vector<ve::FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(ve::Spawn::create({nullptr}), nullptr);
    auto* seq = ve::Sequence::create({nullptr, ve::DelayTime::create(0.5f), nullptr});
    // Stops the test here on null, as the next line reads through the pointer.
    ASSERT_NE(seq, nullptr);
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.5f);
}

} // namespace
