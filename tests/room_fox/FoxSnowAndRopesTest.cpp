// The broom and the scissors at their edges: strokes over a patch already fading, the broom let go
// early, the three cuts and the pause before the fire, scissors let go short of the rope.
#include "FoxRoomFixture.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/rooms/fox/FoxMediator.h"

namespace fox_room {
namespace {

int shownPatches(ve::Node* snow) {
    int n = 0;
    for (ve::Node* child : snow->getChildren()) n += child->isVisible() ? 1 : 0;
    return n;
}

} // namespace

TEST_F(FoxRoomTest, AStrokeOverAFadingPatchSweepsNothingMoreAndTheStepWaitsForEveryPatch) {
    enterFoxRoom();
    if (HasFatalFailure()) return;
    ve::Node* first = snow("jixue1_1dongwu");
    // Off the patch straight down, where no other patch lies.
    const ve::Vec2 on = broomFingerFor(sweepPoints()[1]), off = broomFingerFor(ve::Vec2(100, 100));
    // Round the left edge, where no patch lies, onto the first patch from below.
    ve::Vec2 at = pickUp(ui("tiaozhou_dongwu"));
    for (const ve::Vec2& p : {ve::Vec2(10, at.y), ve::Vec2(10, off.y), off}) {
        slide(at, p);
        at = p;
    }
    EXPECT_EQ(shownPatches(foxRoom()->getPlayerNode()), 7);
    double sweptAt = -1;
    for (int i = 1; i <= 8; ++i) {
        move(off + (on - off) * (float(i) / 8));
        if (sweptAt < 0 && first->getNumberOfRunningActions() > 0) sweptAt = now();
        frames(1);
    }
    ASSERT_EQ(first->getNumberOfRunningActions(), 1u);
    // Back and forth over it while it fades: its fade is neither restarted nor doubled.
    for (int i = 0; i < 3; ++i) {
        slide(on, off, 4);
        slide(off, on, 4);
        EXPECT_EQ(first->getNumberOfRunningActions(), 1u);
    }
    // 255 × 0.01 s after the first touch it is gone, not later.
    ASSERT_TRUE(waitUntil([&] { return !first->isVisible(); }, 3, "the first patch gone"));
    EXPECT_NEAR(now() - sweptAt, 2.55, 1.5 * FRAME);

    // Every other patch but the last: the step is not over while one patch shows.
    at = on;
    const auto& points = sweepPoints();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (i == 1) continue;
        slide(at, broomFingerFor(points[i]));
        at = broomFingerFor(points[i]);
    }
    runFor(3);
    EXPECT_EQ(shownPatches(foxRoom()->getPlayerNode()), 1);
    EXPECT_EQ(foxRoom()->getStage(), 1);
    EXPECT_TRUE(audioTimes("playEffect", "buttonclothes.mp3").empty());
    slide(at, broomFingerFor(points.back()));
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getStage() == 2; }, 6, "the scissors called in"));
    up(broomFingerFor(points.back()));
    runFor(2);
    EXPECT_EQ(audioTimes("playEffect", "buttonclothes.mp3").size(), 1u);
}

TEST_F(FoxRoomTest, TheBroomLetGoEarlyFliesHomeThenItsGroupSlidesOut) {
    enterFoxRoom();
    if (HasFatalFailure()) return;
    ve::Node* broom = ui("tiaozhou_dongwu");
    const ve::Vec2 home = centreOf(broom);
    ve::Vec2 at = pickUp(broom);
    for (const ve::Vec2& patch : sweepPoints()) {
        slide(at, broomFingerFor(patch));
        at = broomFingerFor(patch);
    }
    up(at);
    runFor(0.4);
    // Home again and shown while the last patches still fade.
    EXPECT_EQ(foxRoom()->getDropIcon(), nullptr);
    EXPECT_TRUE(broom->isVisible());
    EXPECT_NEAR(centreOf(broom).x, home.x, 0.5);
    EXPECT_EQ(foxRoom()->getStage(), 1);
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getStage() == 2; }, 6, "the scissors called in"));
    EXPECT_NEAR(ui("saojixue")->getPositionX(), -500, 0.01);
    EXPECT_LT(centreOf(broom).x, 0);
    EXPECT_EQ(audioTimes("playEffect", "buttonclothes.mp3").size(), 1u);
}

TEST_F(FoxRoomTest, ThreeCutsThenTheFireArrivesOnePointThreeSecondsAfterTheScissorsLeave) {
    enterFoxRoom();
    if (HasFatalFailure()) return;
    sweepSnow();
    if (HasFatalFailure()) return;
    const ve::Vec2 at = pickUp(ui("jiandao_dongwu"));
    EXPECT_NE(foxRoom()->getChildByTag(123), nullptr) << "the hint arrow";
    const ve::Vec2 cut(CUT_X, CUT_Y);
    slide(at, cut);
    runFor(0.45);
    move(cut + ve::Vec2(1, 1));
    frames(1);
    EXPECT_EQ(foxRoom()->getChildByTag(123), nullptr);
    // The scissors stay on the rope however the finger moves.
    const ve::Vec2 iconAt = foxRoom()->getDropIcon()->getPosition();
    slide(cut, ve::Vec2(600, 600));
    EXPECT_EQ(foxRoom()->getDropIcon()->getPosition(), iconAt);

    struct Cut {
        int n;
        std::vector<const char*> shown, hidden;
    };
    const Cut cuts[] = {
        {1, {"shengzidonghua2_dongwu", "shengzi1_2_dongwu"}, {"shengzi1_1_dongwu", "shengzidonghua1_dongwu"}},
        {2, {"shengzidonghua3_dongwu", "shengzi1_2_dongwu"}, {"shengzidonghua2_dongwu"}},
        {3, {"shengzi1_2_dongwu"}, {"shengzidonghua3_dongwu"}},
    };
    for (const Cut& c : cuts) {
        ASSERT_TRUE(waitUntil([&] { return foxRoom()->getRopeCuts() == c.n; }, 1, "cut " + std::to_string(c.n)));
        for (const char* name : c.shown) EXPECT_TRUE(shown(name)) << "cut " << c.n << ": " << name;
        for (const char* name : c.hidden) EXPECT_FALSE(shown(name)) << "cut " << c.n << ": " << name;
    }
    const std::vector<double> sounds = audioTimes("playEffect", "jianzi2.mp3");
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_NEAR(sounds[1] - sounds[0], 0.4, 0.02);
    EXPECT_NEAR(sounds[2] - sounds[1], 0.4, 0.02);

    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getDropIcon() == nullptr; }, 3, "the scissors gone"));
    const double leftAt = now();
    EXPECT_FALSE(shown("jiandao_dongwu"));
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getStage() == 3; }, 3, "the fire called in"));
    EXPECT_NEAR(now() - leftAt, 1.3, 1.5 * FRAME + 0.001);
    EXPECT_TRUE(shown("shenghuo"));
    up(ve::Vec2(600, 600));
}

TEST_F(FoxRoomTest, ScissorsLetGoShortOfTheRopeFlyHomeAndCutNothing) {
    enterFoxRoom();
    if (HasFatalFailure()) return;
    sweepSnow();
    if (HasFatalFailure()) return;
    ve::Node* scissors = ui("jiandao_dongwu");
    dragTool(scissors, {ve::Vec2(600, 700)});
    EXPECT_EQ(foxRoom()->getChildByTag(123), nullptr);
    runFor(0.4);
    EXPECT_EQ(foxRoom()->getDropIcon(), nullptr);
    EXPECT_TRUE(scissors->isVisible());
    EXPECT_EQ(foxRoom()->getRopeCuts(), 0);
    EXPECT_TRUE(shown("shengzi1_1_dongwu"));
    // And they still cut afterwards.
    cutRopes();
}

} // namespace fox_room
