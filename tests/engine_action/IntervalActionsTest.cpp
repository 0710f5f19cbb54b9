// Single-property timed actions: progress per frame, exact ends, start values read at start, reverses.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/scene/Sprite.h"

namespace {

using ve::Vec2;

// Runs timed actions on nodes in frames of 1/60 s and compares the node's properties part-way and
// at the end. Values in mid-run are allowed a small tolerance, while many end values are compared
// exactly, since the last step has to land on the target whatever rounding came before. Where many
// action types share one pattern, a table of factories feeds a single loop that gives each case
// its own node. The remaining tests deal with actions that overlap, stop early, are reversed or
// cloned, or take no time at all.
class IntervalActionsTest : public ActionFixture {};

TEST_F(IntervalActionsTest, ProgressIsElapsedOverDurationFromTheFirstFrame) {
    ve::Node* node = onStage();
    node->runAction(ve::MoveBy::create(1, Vec2(60, 0)));
    // Sixty units in sixty frames is one unit a frame, so the expected position equals the frame
    // number. The first step already counts, and the last is left out because it must be exact and
    // end the action.
    for (int frame = 1; frame < 60; ++frame) {
        step();
        ASSERT_NEAR(node->getPositionX(), float(frame), 1e-3f) << "frame " << frame;
        ASSERT_EQ(node->getNumberOfRunningActions(), 1u);
    }
    step();
    EXPECT_EQ(node->getPositionX(), 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(IntervalActionsTest, LastStepLandsExactlyOnTheTarget) {
    // Durations and values that are not exact in binary; a frame longer than the rest of the action.
    ve::Node* node = onStage();
    node->setPosition(0.1f, 0.7f);
    node->setScale(0.3f);
    node->setOpacity(7);
    node->runAction(ve::MoveTo::create(0.7f, Vec2(0.3f, 0.1f)));
    node->runAction(ve::ScaleTo::create(0.3f, 0.7f, 1.1f));
    node->runAction(ve::FadeTo::create(0.1f, 201));
    node->runAction(ve::RotateTo::create(0.9f, 33.3f));
    // After 41 frames the scale (18 frames) and fade (6) are over and must hold their ends. The
    // move needs 42 frames and the rotation 54, so both are still running.
    step(41);
    // Half a second is far more than either has left, so progress has to stop at 1 instead of
    // running past the target.
    step(1, 0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(0.3f, 0.1f));
    EXPECT_EQ(node->getScaleX(), 0.7f);
    EXPECT_EQ(node->getScaleY(), 1.1f);
    EXPECT_EQ(node->getOpacity(), 201);
    EXPECT_EQ(node->getRotation(), 33.3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(IntervalActionsTest, WaitsEndOnTheFrameTheirTimeIsReached) {
    // 90 frames of 1/60 s sum to a little under or over 1.5 in floats; either way frame 90 ends it.
    for (float duration : {1.5f, 0.1f, 0.3f, 0.7f, 1.8f}) {
        ve::Node* node = onStage();
        node->runAction(ve::DelayTime::create(duration));
        // Rounded, not cut off, so that a product a hair below a whole number does not lose a
        // frame: 1.8 s gives 108.
        const int frames = int(std::lround(duration * 60));
        // Checking one frame before the end as well as on it catches waits that end early and
        // waits that end late.
        step(frames - 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << duration;
        step();
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << duration;
    }
}

TEST_F(IntervalActionsTest, PropertyValuesHalfWayAndAtTheEnd) {
    struct Case {
        // Serves as the name of the node and as the label in failure messages.
        std::string name;
        std::function<void(ve::Node*)> setUp;
        // A factory, so the action is made when its case runs and not while the table is built.
        std::function<ve::FiniteTimeAction*()> make;
        std::function<std::vector<float>(const ve::Node*)> read;
        // Half-way values are compared with a tolerance, end values exactly.
        std::vector<float> half, end;
    };
    // The readers turn each property into a list of floats, so one loop can compare them all.
    auto scale = [](const ve::Node* n) { return std::vector<float>{n->getScaleX(), n->getScaleY()}; };
    // Rotation takes the shorter way and then stores the angle asked for. From 350 to 10 is +20,
    // so half-way reads 360 and the end reads 10, not 370. From 170 to -170 is also +20, passing
    // 180. From 725 to 0 only 5 degrees are turned, as 725 is two whole turns plus 5, so half-way
    // is 722.5.
    auto rotation = [](const ve::Node* n) { return std::vector<float>{n->getRotation()}; };
    // Starts of 1 and 254 make the half-way opacity a whole number: (1 + 255) / 2 = 128 and 254 /
    // 2 = 127.
    auto opacity = [](const ve::Node* n) { return std::vector<float>{float(n->getOpacity())}; };
    // In the clamped tint, green starts at 250 and would reach 260, so it stays at 255. Red goes
    // from 255 by -200 to 55, and blue from 100 by 100 to 200, passing 155 and 150 half-way.
    auto color = [](const ve::Node* n) {
        return std::vector<float>{float(n->getColor().r), float(n->getColor().g), float(n->getColor().b)};
    };
    // A jump adds its arc to a straight path. Half-way through the single jump to (10, 20), the
    // path gives a height of 10 and the arc its full 30, hence 40. With two jumps, the half-way
    // point is the landing between them, at height 0.
    auto position = [](const ve::Node* n) { return std::vector<float>{n->getPositionX(), n->getPositionY()}; };
    const std::vector<Case> cases = {
        {"ScaleTo each axis", [](ve::Node*) {}, [] { return ve::ScaleTo::create(1, 0.5f, 2); }, scale, {0.75f, 1.5f},
         {0.5f, 2}},
        {"ScaleBy multiplies the start", [](ve::Node* n) { n->setScale(2); }, [] { return ve::ScaleBy::create(1, 3); },
         scale, {4, 4}, {6, 6}},
        {"RotateTo plain", [](ve::Node*) {}, [] { return ve::RotateTo::create(1, 90); }, rotation, {45}, {90}},
        {"RotateTo turns the short way up through 360", [](ve::Node* n) { n->setRotation(350); },
         [] { return ve::RotateTo::create(1, 10); }, rotation, {360}, {10}},
        {"RotateTo turns the short way down through 180", [](ve::Node* n) { n->setRotation(170); },
         [] { return ve::RotateTo::create(1, -170); }, rotation, {180}, {-170}},
        {"RotateTo from a wound-up angle", [](ve::Node* n) { n->setRotation(725); },
         [] { return ve::RotateTo::create(1, 0); }, rotation, {722.5f}, {0}},
        {"RotateBy keeps whole turns", [](ve::Node*) {}, [] { return ve::RotateBy::create(1, 720); }, rotation, {360},
         {720}},
        {"FadeIn goes to 255", [](ve::Node* n) { n->setOpacity(1); }, [] { return ve::FadeIn::create(1); }, opacity,
         {128}, {255}},
        {"FadeOut goes to 0", [](ve::Node* n) { n->setOpacity(254); }, [] { return ve::FadeOut::create(1); }, opacity,
         {127}, {0}},
        {"FadeOut from partial opacity", [](ve::Node* n) { n->setOpacity(100); }, [] { return ve::FadeOut::create(1); },
         opacity, {50}, {0}},
        {"FadeTo", [](ve::Node* n) { n->setOpacity(200); }, [] { return ve::FadeTo::create(1, 100); }, opacity, {150},
         {100}},
        {"TintTo", [](ve::Node*) {}, [] { return ve::TintTo::create(1, 1, 101, 201); }, color, {128, 178, 228},
         {1, 101, 201}},
        {"TintBy clamps each channel", [](ve::Node* n) { n->setColor(ve::Color3B(255, 250, 100)); },
         [] { return ve::TintBy::create(1, -200, 10, 100); }, color, {155, 255, 150}, {55, 255, 200}},
        {"SkewTo", [](ve::Node*) {}, [] { return ve::SkewTo::create(1, 20, -10); },
         [](const ve::Node* n) { return std::vector<float>{n->getSkewX(), n->getSkewY()}; }, {10, -5}, {20, -10}},
        {"JumpBy is on the ground between jumps", [](ve::Node*) {},
         [] { return ve::JumpBy::create(1, Vec2(100, 0), 50, 2); }, position, {50, 0}, {100, 0}},
        {"JumpTo peaks half-way through a single jump", [](ve::Node*) {},
         [] { return ve::JumpTo::create(1, Vec2(10, 20), 30, 1); }, position, {5, 40}, {10, 20}},
    };
    for (const Case& c : cases) {
        ve::Node* node = onStage(c.name);
        // Has to come before runAction, so that the action starts from the state the case asks
        // for.
        c.setUp(node);
        node->runAction(c.make());
        // The actions in the table all last one second, so 30 frames is half-way.
        step(30);
        const auto half = c.read(node);
        for (std::size_t i = 0; i < half.size(); ++i) EXPECT_NEAR(half[i], c.half[i], 1e-3f) << c.name << " [" << i << "]";
        step(30);
        EXPECT_EQ(c.read(node), c.end) << c.name;
    }
}

TEST_F(IntervalActionsTest, JumpPeaksAtItsHeightInTheMiddleOfEachJump) {
    ve::Node* node = onStage();
    node->runAction(ve::JumpBy::create(1, Vec2(100, 0), 50, 2));
    // Two jumps in one second take 30 frames each and peak at frames 15 and 45, a quarter and
    // three quarters of the way along.
    step(15);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3f);
    step(30);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3f);
}

TEST_F(IntervalActionsTest, ToActionsReadTheStartWhenTheyStartNotWhenMade) {
    ve::Node* node = onStage();
    auto* move = ve::MoveTo::create(1, Vec2(100, 0));
    auto* fade = ve::FadeTo::create(1, 0);
    // Changed after the actions are made but before they run. The move goes from 50 to 100 and
    // stands at 75 half-way; a start read at creation would give 50.
    node->setPosition(50, 0);
    node->setOpacity(200);
    node->runAction(move);
    node->runAction(fade);
    step(30);
    EXPECT_NEAR(node->getPositionX(), 75, 1e-3f);
    EXPECT_EQ(node->getOpacity(), 100);
}

TEST_F(IntervalActionsTest, SimultaneousMovesAddUp) {
    ve::Node* node = onStage();
    node->runAction(ve::MoveBy::create(1, Vec2(60, 0)));
    node->runAction(ve::MoveBy::create(0.5f, Vec2(0, 30)));
    // At frame 30 this jump is at its peak of 20 while the second move has just finished its 30,
    // so the height is 50. Each action has to add its own change to the current position; one that
    // wrote its start plus its own offset would wipe out the others.
    node->runAction(ve::JumpBy::create(1, Vec2(0, 0), 20, 1));
    step(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 30 + 20, 1e-3f);
    step(30);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3f);
    // The jump is back on the ground and leaves nothing behind, so only the second move's 30
    // remains.
    EXPECT_NEAR(node->getPositionY(), 30, 1e-3f);
}

TEST_F(IntervalActionsTest, BlinkTogglesAndRestoresTheStartingVisibility) {
    ve::Node* shown = onStage("shown");
    ve::Node* hidden = onStage("hidden");
    hidden->setVisible(false);
    shown->runAction(ve::Blink::create(1, 2));
    hidden->runAction(ve::Blink::create(1, 2));
    // Each of the two blinks: hidden for the first half of its half second, then shown.
    const std::vector<std::pair<int, bool>> timeline = {{10, false}, {20, true}, {40, false}, {50, true}};
    int frame = 0;
    // The sample frames keep clear of the changes at 15, 30 and 45, where rounding could decide
    // the result. They are absolute, while step() takes the number of frames since the last
    // sample.
    for (const auto& [at, visible] : timeline) {
        step(at - frame);
        frame = at;
        EXPECT_EQ(shown->isVisible(), visible) << "frame " << at;
    }
    step(60 - frame);
    EXPECT_TRUE(shown->isVisible());
    // The timeline ends in a visible phase, so this node is hidden again only if the blink puts
    // back the visibility it found at its start.
    EXPECT_FALSE(hidden->isVisible());
}

TEST_F(IntervalActionsTest, StoppedBlinkRestoresVisibility) {
    ve::Node* node = onStage();
    node->runAction(ve::Blink::create(1, 2))->setTag(5);
    step(10);
    // Frame 10 lies in the first hidden phase, which lasts until frame 15. Without that, the final
    // check would pass even if stopping restored nothing.
    ASSERT_FALSE(node->isVisible());
    node->stopActionByTag(5);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(IntervalActionsTest, ReverseUndoesTheMotion) {
    struct Case {
        std::string name;
        std::function<ve::FiniteTimeAction*()> make;
    };
    const std::vector<Case> cases = {
        {"MoveBy", [] { return ve::MoveBy::create(0.5f, Vec2(40, -20)); }},
        {"JumpBy", [] { return ve::JumpBy::create(0.5f, Vec2(40, 10), 30, 3); }},
        {"ScaleBy", [] { return ve::ScaleBy::create(0.5f, 4, 0.5f); }},
        {"RotateBy", [] { return ve::RotateBy::create(0.5f, -270); }},
        {"TintBy", [] { return ve::TintBy::create(0.5f, -100, -50, -10); }},
        {"Sequence",
         [] { return ve::Sequence::create({ve::MoveBy::create(0.25f, Vec2(8, 0)), ve::ScaleBy::create(0.25f, 2)}); }},
        {"Spawn", [] { return ve::Spawn::create({ve::MoveBy::create(0.5f, Vec2(0, 8)), ve::RotateBy::create(0.25f, 90)}); }},
        {"Repeat", [] { return ve::Repeat::create(ve::MoveBy::create(0.1f, Vec2(8, 0)), 3); }},
    };
    for (const Case& c : cases) {
        ve::Node* node = onStage(c.name);
        // Starts other than the defaults show that the reverse returns to where the node was, not
        // to zero or to a scale of 1.
        node->setPosition(10, 20);
        node->setScale(1.5f);
        node->setRotation(30);
        ve::FiniteTimeAction* action = c.make();
        // The reverse is taken before the action has run, so it can only be built from the
        // action's own parameters. ScaleBy 4 and 0.5 takes 1.5 to 6 and 0.75, and the way back
        // needs factors of 0.25 and 2.
        node->runAction(ve::Sequence::create({action, action->reverse()}));
        // The longest pair takes 0.5 + 0.5 s, or 60 frames; the rest is margin.
        step(70);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
        EXPECT_NEAR(node->getPositionX(), 10, 1e-3f) << c.name;
        EXPECT_NEAR(node->getPositionY(), 20, 1e-3f) << c.name;
        EXPECT_NEAR(node->getScaleX(), 1.5f, 1e-4f) << c.name;
        EXPECT_NEAR(node->getScaleY(), 1.5f, 1e-4f) << c.name;
        EXPECT_NEAR(node->getRotation(), 30, 1e-3f) << c.name;
        // The tint only darkens from white, to 155, 205 and 245, so no channel is clamped and
        // adding the same amounts restores it.
        EXPECT_EQ(node->getColor(), ve::Color3B::WHITE) << c.name;
    }
}

TEST_F(IntervalActionsTest, FadeReversesAndInstantReverses) {
    // The casts check the concrete type, which the returned base pointer does not show.
    EXPECT_NE(dynamic_cast<ve::FadeOut*>(ve::FadeIn::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<ve::FadeIn*>(ve::FadeOut::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<ve::Hide*>(ve::Show::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<ve::Show*>(ve::Hide::create()->reverse()), nullptr);
}

TEST_F(IntervalActionsTest, CloneIsAnIndependentUnstartedCopy) {
    ve::Node* a = onStage("a");
    ve::Node* b = onStage("b");
    auto* original = ve::Sequence::create({ve::MoveBy::create(0.5f, Vec2(30, 0)), ve::RotateBy::create(0.5f, 90)});
    a->runAction(original);
    step(45);
    // The original is in its second part by now, and the copy must not take over that progress.
    b->runAction(original->clone());
    // The original is past its 60 frames and finished. The copy has run 30, so its move is
    // complete and its rotation is only about to begin.
    step(30);
    EXPECT_EQ(a->getPositionX(), 30);
    EXPECT_EQ(a->getRotation(), 90);
    EXPECT_NEAR(b->getPositionX(), 30, 1e-3f);
    EXPECT_NEAR(b->getRotation(), 0, 1e-3f);
}

TEST_F(IntervalActionsTest, InstantActionsChangeTheirNodeAtOnce) {
    ve::Sprite* sprite = ve::Sprite::create();
    // Added by hand because onStage() hands out plain nodes, and flipping needs a sprite.
    scene->addChild(sprite);
    sprite->runAction(ve::Sequence::create({ve::Hide::create(), ve::Place::create(Vec2(7, 8)), ve::FlipX::create(true),
                                            ve::FlipY::create(true)}));
    step();
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(sprite->getPosition(), Vec2(7, 8));
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_TRUE(sprite->isFlippedY());
    // Shown, hidden, then shown again by the two toggles, all in one frame. The reversed flip
    // clears the flag set above.
    sprite->runAction(ve::Sequence::create({ve::Show::create(), ve::ToggleVisibility::create(), ve::ToggleVisibility::create(),
                                            ve::FlipX::create(true)->reverse()}));
    step();
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_FALSE(sprite->isFlippedX());
    // On a plain node a flip does nothing; a node call receives the node the action runs on.
    ve::Node* node = onStage();
    // Starts as null, so the comparison below also proves that the call was made, and that the
    // flip before it did not hold up the sequence.
    ve::Node* received = nullptr;
    node->runAction(ve::Sequence::create({ve::FlipX::create(true), ve::CallFuncN::create([&](ve::Node* n) { received = n; })}));
    step();
    EXPECT_EQ(received, node);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

} // namespace
