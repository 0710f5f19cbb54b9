// The doctor room's gates and the care tools at their edges: what cannot be picked up when, the medicine
// that pours once, the pillow put down away from the foot, timed symptoms that wait while a tool is held,
// and the pillow's reward lock.
#include "DoctorRoomFixture.h"

#include "game/mediator/GameOther.h"
#include "game/rooms/doctor/MedicalMediator.h"
#include "game/services/ADManager.h"

namespace doctor {
namespace {

using ToolGateTest = DoctorRoomTest;

TEST_F(ToolGateTest, TheSprayAndScraperAreOnlyInTheTrayWhileTheMouthIsOpen) {
    showPage(1);
    for (const char* name : {"penji_liliaoshi", "guasheban_liliaoshi"}) {
        ve::Node* tool = tray("page2", name);
        EXPECT_FALSE(isShown(tool)) << name;
        // Where it would lie, the finger takes the tool of the other set, or nothing.
        down(centreOf(tool));
        seconds(0.4);
        EXPECT_NE(room()->getDropTargetNode(), tool) << name;
        up();
        seconds(3.5);
    }
}

TEST_F(ToolGateTest, TheTissueBoxIsTakenOnlyInTheNormalState) {
    ve::Node* box = scene("gongju/zhijinhe_liliaoshi");
    const ve::Vec2 boxAt = centreOf(box);
    // While the drip runs (state 2).
    showPage(2);
    pickUp(tray("page3", "zhentou_liaolishi"));
    slideTo(centreOf(drip("jiaobudonghua2_1_liaolishi")) - ve::Vec2(0, 50), 10);
    up();
    ASSERT_EQ(room()->getStateType(), 2);
    down(boxAt);
    seconds(0.5);
    EXPECT_EQ(room()->getDropTargetNode(), nullptr);
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);
    up();
    seconds(8);
    ASSERT_EQ(room()->getStateType(), 0);
    // And while the mouth is open (state 1), where it was drawn before it slid away.
    openMouth();
    tapTutorialInsect();
    down(boxAt);
    seconds(0.5);
    EXPECT_NE(room()->getDropTargetNode(), box);
    up();
}

TEST_F(ToolGateTest, WhileTheChildTouchModeIsOneATapOnTheTrayDoesNothing) {
    // During the tutorial insect.
    openMouth();
    ASSERT_EQ(room()->getChildTouchMode(), 1);
    down(centreOf(tray("page2", "penji_liliaoshi")));
    seconds(0.5);
    EXPECT_EQ(room()->getDropTargetNode(), nullptr);
    up();
    frames(2);
    EXPECT_EQ(room()->getChildTouchMode(), 1);
    EXPECT_EQ(played("jump.mp3"), 0);
}

TEST_F(ToolGateTest, TheBottleTappedDuringAPourOrAFeedingPoursNothingMore) {
    showPage(1);
    ve::Node* bottle = tray("page2", "yaoshui_liliaoshi");
    ve::Node* cap = tray("page2", "_yaoshui_gai_liliaoshi");
    const ve::Vec2 bottleAt = centreOf(bottle), capHome = cap->getPosition(), bottleHome = bottle->getPosition();
    tap(bottleAt);
    for (double wait : {0.3, 0.6, 1.2}) {
        seconds(wait);
        tap(bottleAt);
    }
    seconds(1.5);
    ASSERT_EQ(room()->getChildTouchMode(), 1);
    // One pour: the cap is back on and the bottle back in its place.
    EXPECT_NEAR(cap->getPositionX(), capHome.x, 0.01f);
    EXPECT_NEAR(cap->getPositionY(), capHome.y, 0.01f);
    EXPECT_NEAR(bottle->getPositionX(), bottleHome.x, 0.01f);
    EXPECT_NEAR(bottle->getPositionY(), bottleHome.y, 0.01f);
    // While the spoon waits, the bottle does not answer either.
    tap(bottleAt);
    seconds(0.5);
    EXPECT_EQ(room()->getChildTouchMode(), 1);
    EXPECT_TRUE(isShown(scene("gongju/yaoshui/yaoshui2_liliaoshi")));

    // A spoon put down short of the mouth waits again, full, for the next try.
    ve::Node* spoon = scene("gongju/yaoshui/shaozidonghua1_liliaoshi");
    down(centreOf(spoon));
    seconds(0.3);
    slideTo(ve::Vec2(650, 300), 6);
    up();
    seconds(0.7);
    EXPECT_EQ(room()->getChildTouchMode(), 1);
    EXPECT_TRUE(isShown(spoon));
    EXPECT_TRUE(isShown(scene("gongju/yaoshui/yaoshui2_liliaoshi")));
    EXPECT_TRUE(isShown(scene("touming/mouth/bukaixin_mouth_liliaoshi")));
}

TEST_F(ToolGateTest, APillowPutDownAwayFromTheFootSendsTheStandAwayEvenWhenTakenAgainAtOnce) {
    showPage(2);
    ve::Node* pillow = tray("page3", "zhentou_liaolishi");
    const char* parts[] = {"guagou_liaolishi", "guan_liaolishi", "diandiping_liaolishi"};
    std::vector<ve::Vec2> homes;
    for (const char* part : parts) homes.push_back(drip(part)->getPosition());

    pickUp(pillow);
    slideTo(ve::Vec2(300, 600), 6);
    up();
    EXPECT_EQ(room()->getStateType(), 0);
    seconds(0.4);
    // Taken again (a pull upwards) while the stand still slides away.
    ASSERT_TRUE(isShown(pillow));
    down(centreOf(pillow));
    frames(1);
    slideTo(finger() + ve::Vec2(0, 60), 3);
    ASSERT_EQ(room()->getDropTargetNode(), pillow);
    EXPECT_EQ(room()->getStateType(), 2);
    seconds(0.8);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(drip(parts[i])->getPositionX(), homes[i].x, 0.01f) << parts[i];
        EXPECT_TRUE(isShown(drip(parts[i]))) << parts[i];
    }
    slideTo(ve::Vec2(300, 600), 6);
    up();
    seconds(1.0);
    EXPECT_FALSE(room()->getDripNode()->isVisible());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(drip(parts[i])->getPositionX(), homes[i].x, 0.01f) << parts[i];
    EXPECT_TRUE(isShown(pillow));
}

TEST_F(ToolGateTest, TimedFaceAndSnotWaitWhileAToolIsHeld) {
    ve::Node* nose = scene("zawu/biti_zawu_liliaoshi");
    ve::Node* bubble = scene("zawu/bitipao_zawu_liliaoshi");
    pickUp(tray("page1", "tiwenji_liliaoshi"));
    slideTo(ve::Vec2(650, 400), 6);
    seconds(0.5);
    const bool noseShown = nose->isVisible(), bubbleShown = bubble->isVisible();
    ASSERT_TRUE(isShown(scene("touming/mouth/heyao_mouth_liliaoshi")));
    seconds(20);
    EXPECT_TRUE(isShown(scene("touming/mouth/heyao_mouth_liliaoshi")));
    EXPECT_EQ(nose->isVisible(), noseShown);
    EXPECT_EQ(bubble->isVisible(), bubbleShown);
    up();
    // Put down, the thermometer makes her unhappy and the face timer runs again.
    seconds(9.5);
    EXPECT_TRUE(isShown(scene("touming/mouth/zhengchang_mouth_liliaoshi")));
}

TEST_F(ToolGateTest, TheSnotTimerBringsTheNoseThenABubbleThenWaits) {
    ve::Node* nose = scene("zawu/biti_zawu_liliaoshi");
    ve::Node* bubble = scene("zawu/bitipao_zawu_liliaoshi");
    // The first call, 6 s after the room opened, turns the nose into a bubble; wipe both away.
    ASSERT_TRUE(waitUntil([&] { return bubble->isVisible(); }, 6.5, "the first bubble"));
    seconds(0.2);  // the nose fades out in 0.1 s
    ASSERT_FALSE(nose->isVisible());
    pickUp(scene("gongju/zhijinhe_liliaoshi"));
    slideTo(centreOf(nose), 8);
    up();
    seconds(1.2);
    ASSERT_FALSE(nose->isVisible());
    ASSERT_FALSE(bubble->isVisible());
    struct Expected {
        bool nose, bubble;
    };
    for (const Expected& next : {Expected{true, false}, Expected{false, true}, Expected{false, true}}) {
        seconds(6);
        EXPECT_EQ(nose->isVisible(), next.nose);
        EXPECT_EQ(bubble->isVisible(), next.bubble);
    }
    // One pulse at a time on the bubble.
    EXPECT_EQ(bubble->getNumberOfRunningActions(), 1u);
}

class LockedPillowTest : public DoctorRoomTest {
protected:
    void beforeLaunch() override {
        ADManager::_isRewardCacheDone = true;
        ADManager::rewardCount = 1;
    }
};

TEST_F(LockedPillowTest, TheLockedPillowIsFreedByATapAndThenBringsTheDrip) {
    showPage(2);
    ve::Node* pillow = tray("page3", "zhentou_liaolishi");
    ASSERT_TRUE(GameOther::isRewardLock(pillow));
    // Held, a locked pillow is never taken out.
    down(centreOf(pillow));
    seconds(0.5);
    EXPECT_EQ(room()->getDropTargetNode(), nullptr);
    up();
    frames(2);
    EXPECT_FALSE(GameOther::isRewardLock(pillow));
    bool askedForAd = false;
    for (const auto& call : host.calls())
        if (call.method.find("Reward") != std::string::npos) askedForAd = true;
    EXPECT_TRUE(askedForAd);
    pickUp(pillow);
    EXPECT_EQ(room()->getStateType(), 2);
    up();
}

} // namespace
} // namespace doctor
