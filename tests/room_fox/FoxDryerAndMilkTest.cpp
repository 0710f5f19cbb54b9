// The last two stages at their edges: the dryer let go and picked up again, the pours in either order
// and taps while one runs, the bottle carried to the fox before it holds milk.
#include "FoxRoomFixture.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/rooms/fox/FoxMediator.h"
#include "game/services/GameEffectLayer.h"

namespace fox_room {
namespace {

// Reaches the late stages by playing the earlier ones in full, since each stage opens only when
// the one before it is done. A fatal failure in a helper ends just that helper, so every step, and
// every test after its set-up, checks for one before going on.
class FoxLateStagesTest : public FoxRoomTest {
protected:
    void toTheDryer() {
        enterFoxRoom();
        if (HasFatalFailure()) return;
        sweepSnow();
        if (HasFatalFailure()) return;
        cutRopes();
        if (HasFatalFailure()) return;
        layLogs();
        if (HasFatalFailure()) return;
        strikeStones();
    }
    void toTheFeeding() {
        toTheDryer();
        if (HasFatalFailure()) return;
        dryFox();
    }
    // Looks at every effect in the shared layer, so any emitter still running counts as wind.
    bool windBlows() const {
        for (const EFFECTPARTICLE& effect : GameEffectLayer::getInstance()->getEffects())
            if (effect.particle->isEmitting()) return true;
        return false;
    }
    // Keeps a finger that is already down moving without taking it anywhere: it swaps between two
    // spots 3 units apart every second frame. At 30 moves a second, 0.2 s makes 6 moves over 12
    // frames.
    void wiggle(const ve::Vec2& at, double seconds) {
        for (int i = 0; i < int(seconds * 30); ++i) {
            move(at + ve::Vec2(float(i % 2) * 3, 0));
            frames(2);
        }
    }
};

TEST_F(FoxLateStagesTest, TheDryerLetGoFreezesTheFoxAndPickedUpAgainCarriesTheSamePoseOn) {
    toTheDryer();
    if (HasFatalFailure()) return;
    ve::Node* dryer = ui("chuifengtong1_dongwu");
    const ve::Vec2 at = pickUp(dryer), held(400, 500);
    slide(at, held);
    wiggle(held, 1);
    ve::TrackEntry* pose = fox()->getCurrent(20);
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->animationName, "biangan");
    EXPECT_TRUE(windBlows());
    EXPECT_EQ(dryerSoundState(), ve::RecordingAudioEngine::EffectState::PLAYING);

    up(held);
    // One frame passes before the times are sampled, so the values are those left after the
    // release has taken effect.
    frames(1);
    const float frozenAt = pose->trackTime;
    const float breathingAt = fox()->getCurrent(3)->trackTime;
    EXPECT_FALSE(windBlows());
    EXPECT_EQ(dryerSoundState(), ve::RecordingAudioEngine::EffectState::STOPPED);
    runFor(1.5);
    EXPECT_TRUE(dryer->isVisible()) << "home again";
    // The entry is only valid while the pose is still on its track.
    ASSERT_EQ(fox()->getCurrent(20), pose) << "the pose ran on without the dryer";
    // The times must match exactly after 1.5 s; both the drying pose on track 20 and the breathing
    // on track 3 stand still.
    EXPECT_FLOAT_EQ(pose->trackTime, frozenAt);
    EXPECT_FLOAT_EQ(fox()->getCurrent(3)->trackTime, breathingAt);
    EXPECT_EQ(foxRoom()->getStage(), 4);

    pickUp(dryer);
    ASSERT_EQ(fox()->getCurrent(20), pose) << "the same pose, not a new one";
    // A pose started afresh would be back near zero and fail the lower bound. The upper one allows
    // for the frames the pick-up itself takes but not for a jump ahead.
    EXPECT_GT(pose->trackTime, frozenAt);
    EXPECT_LT(pose->trackTime, frozenAt + 0.5f);
    EXPECT_TRUE(windBlows());
    EXPECT_EQ(dryerSoundState(), ve::RecordingAudioEngine::EffectState::PLAYING);
    wiggle(centreOf(dryer), 0.2);
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getStage() == 5; }, 4, "the drying done"));
    EXPECT_EQ(track(5), "daiji");
    // The finger is still down here, so it is the end of the stage, not a lift, that has stopped
    // the wind and the sound.
    EXPECT_FALSE(windBlows());
    EXPECT_EQ(dryerSoundState(), ve::RecordingAudioEngine::EffectState::STOPPED);
    up(centreOf(dryer));
}

class FoxMilkOrderTest : public FoxLateStagesTest, public testing::WithParamInterface<bool> {};

// The parameter chooses which tool is tapped first; everything expected of a single pour is the
// same in both orders.
TEST_P(FoxMilkOrderTest, EitherOrderGivesTheSameMilkAndTheFoxDrinksIt) {
    const bool waterFirst = GetParam();
    toTheFeeding();
    if (HasFatalFailure()) return;
    ve::Node* feeding = ui("weishi");
    ve::Node* bottle = ui("naiping");
    struct Pour {
        const char* tool;
        const char* marker;
        double seconds;  // from the tap to the marker gone: 0.5 s flight, the frames, 1 s away
    };
    // Taking off the 0.5 s flight and the last 1 s leaves 1.8 s of frames for the powder and 1.5 s
    // for the water. The kettle and its marker share a name but hang under different parents.
    const Pour powder{"naifen_dongwu", "naifendai_dongwu", 3.3}, water{"reshuihu_dongwu", "reshuihu_dongwu", 3.0};
    for (const Pour& p : waterFirst ? std::vector<Pour>{water, powder} : std::vector<Pour>{powder, water}) {
        SCOPED_TRACE(p.tool);
        ve::Node* tool = feeding->getChildByName(p.tool);
        ve::Node* marker = bottle->getChildByName(p.marker);
        const double tappedAt = now();
        press(centreOf(tool));
        EXPECT_FALSE(tool->isVisible());
        // The copy of the tool flies to where the marker then shows, wherever the two groups sit.
        ve::Node* copy = foxRoom()->getUINode()->getChildByName(p.tool);
        ASSERT_NE(copy, nullptr);
        runFor(0.5);
        EXPECT_FALSE(copy->isVisible());
        EXPECT_TRUE(marker->isVisible());
        // The copy and the marker have different parents, so their positions can be compared only
        // in world space. The copy is hidden by now but keeps the place where it landed.
        const ve::Vec2 landed = copy->getParent()->convertToWorldSpace(copy->getPosition());
        const ve::Vec2 shows = bottle->convertToWorldSpace(marker->getPosition());
        EXPECT_NEAR(landed.x, shows.x, 0.5);
        EXPECT_NEAR(landed.y, shows.y, 0.5);
        ASSERT_TRUE(waitUntil([this] { return !foxRoom()->isPouring(); }, 5, "the pour"));
        // Timed from just before the tap, with three frames of slack for the steps in which the
        // waiting advances.
        EXPECT_NEAR(now() - tappedAt, p.seconds, 3 * FRAME);
        EXPECT_FALSE(marker->isVisible());
    }
    ASSERT_TRUE(foxRoom()->isMilkReady());
    runFor(1.05);
    expectMilkInBottle();
    feedFox();
}

INSTANTIATE_TEST_SUITE_P(Orders, FoxMilkOrderTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WaterFirst" : "PowderFirst";
                         });

// An accepted tap hides its tool at once, so a tool that stays visible after a press shows that
// the press was ignored.
TEST_F(FoxLateStagesTest, APourRunsAloneAndTheBottleDoesNothingBeforeItHoldsMilk) {
    toTheFeeding();
    if (HasFatalFailure()) return;
    ve::Node* feeding = ui("weishi");
    ve::Node* kettle = feeding->getChildByName("reshuihu_dongwu");
    ve::Node* bottle = ui("naiping");

    // Before any milk, the bottle at the fox's head is just carried there and back.
    const ve::Vec2 home = centreOf(bottle);
    ve::Vec2 at = pickUp(bottle);
    EXPECT_NE(foxRoom()->getChildByTag(123), nullptr) << "the hint arrow";
    slide(at, ve::Vec2(FEED_X, FEED_Y));
    runFor(1);
    // An empty name means nothing plays on track 6: holding the empty bottle at the fox for a full
    // second starts no drinking.
    EXPECT_EQ(track(6), "");
    EXPECT_FALSE(feeding->getChildByName("henaidonghua1_dongwu")->isVisible());
    up(ve::Vec2(FEED_X, FEED_Y));
    EXPECT_EQ(foxRoom()->getChildByTag(123), nullptr);
    runFor(0.4);
    EXPECT_TRUE(bottle->isVisible());
    EXPECT_NEAR(centreOf(bottle).x, home.x, 0.5);

    // The kettle tapped while the powder pours is ignored; afterwards it pours.
    press(centreOf(feeding->getChildByName("naifen_dongwu")));
    // At 0.3 s the powder is still in its 0.5 s flight, so the kettle is pressed while a pour is
    // under way.
    runFor(0.3);
    press(centreOf(kettle));
    EXPECT_TRUE(kettle->isVisible());
    runFor(1);
    // A second after the press the kettle's own flight would be over and its water showing, so
    // this also rules out a pour that was merely started late.
    EXPECT_FALSE(bottle->getChildByName("daoshuidonghua1_dongwu")->isVisible());
    ASSERT_TRUE(waitUntil([this] { return !foxRoom()->isPouring(); }, 4, "the powder pour"));
    // Powder alone is not milk; it takes the second pour to make the bottle ready.
    EXPECT_FALSE(foxRoom()->isMilkReady());
    EXPECT_TRUE(bottle->getChildByName("naifen_pingnei_dongwu")->isVisible());
    press(centreOf(kettle));
    EXPECT_FALSE(kettle->isVisible());
    EXPECT_TRUE(foxRoom()->isPouring());
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->isMilkReady(); }, 4, "the milk"));
}

} // namespace
} // namespace fox_room
