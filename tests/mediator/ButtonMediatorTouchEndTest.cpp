// The end of a touch: tap or not, the hop and its shadow, taps on boxes, the tools that never hop,
// the shadow after a drag, and the doctor room's reward unlock.
#include "MediatorTestSupport.h"

namespace mediator_test {
namespace {

// One page with a single brush at (100, 100). SetUp leaves the room unentered, so a test can still
// rename, retag, move or add tools before it calls enter(room).
class TouchEndTest : public MediatorTest {
protected:
    void SetUp() override {
        MediatorTest::SetUp();
        room = makeRoom(1, &pages);
        brush = addTool(pages[0], "brush", 100, 100);
    }
    // The shadow is a sibling found by the tool's current name with an underscore in front. After
    // a rename this looks for the new name, while the shadow keeps its old one.
    ve::Node* shadowOf(ve::Node* tool) { return tool->getParent()->getChildByName("_" + tool->getName()); }

    ProbeRoom* room = nullptr;
    std::vector<ve::Node*> pages;
    ve::Sprite* brush = nullptr;
};

// Each axis is judged on its own: (19, 19) is about 26.9 points away in a straight line and still
// a tap. The limit itself is excluded, so 20 on one axis is enough to lose the tap.
TEST_F(TouchEndTest, TravelUnderTwentyPointsIsATap) {
    struct Case {
        float dx, dy;
        bool tap;
    };
    enter(room);
    for (const Case c : {Case{19, 19, true}, Case{-19, -19, true}, Case{20, 0, false}, Case{0, 20, false},
                         Case{-20, 5, false}}) {
        // Cleared for each case so that the size checked below is the count of this touch alone.
        room->taps.clear();
        down(100, 100);
        move(100 + c.dx, 100 + c.dy);
        up(100 + c.dx, 100 + c.dy);
        EXPECT_EQ(room->taps.size(), c.tap ? 1u : 0u) << c.dx << "," << c.dy;
        EXPECT_EQ(brush->getNumberOfRunningActions() > 0, c.tap) << c.dx << "," << c.dy;
        // Longer than a hop, which is over within 0.65 s, and longer than the shadow's 0.3 s
        // delay. The next case must start with no touched tool, or its own touch would prove
        // nothing.
        step(0.7f);
        ASSERT_EQ(room->getClickTargetNode(), nullptr);
    }
}

TEST_F(TouchEndTest, TapHopsTheToolAndHidesItsShadowMeanwhile) {
    enter(room);
    down(100, 100);
    up(100, 100);
    ASSERT_EQ(room->taps, std::vector<std::string>{"brush"});
    EXPECT_EQ(countEffects(audio, "jump.mp3"), 1);
    EXPECT_FALSE(shadowOf(brush)->isVisible());
    // About the middle of the hop, where the brush must be more than 5 points above its resting
    // height of 100.
    step(0.3f);
    EXPECT_GT(brush->getPositionY(), 105);  // in the air
    // A tap while the hop runs is ignored.
    down(100, 100);
    up(100, 100);
    EXPECT_EQ(room->taps.size(), 1u);
    // 0.65 s since the tap. The hop must land exactly where it began, and only the landing brings
    // the shadow back and frees the touched tool.
    step(0.35f);
    EXPECT_EQ(brush->getPosition(), ve::Vec2(100, 100));
    EXPECT_TRUE(shadowOf(brush)->isVisible());
    EXPECT_EQ(room->getClickTargetNode(), nullptr);
    EXPECT_TRUE(brush->isVisible());
}

TEST_F(TouchEndTest, HopAfterAHoldPickUpIsSilent) {
    // A pick-up clears the tray-touch flag; a hop then plays no sound.
    enter(room);
    down(100, 100);
    // Holding the finger still for this long picks the tool up without any movement.
    step(0.35f);
    up(100, 100);
    // Lets the 0.3 s flight home finish, so the brush is back in the tray before it hops.
    step(0.4f);
    EXPECT_FALSE(room->isTrayTouch());
    // Called directly instead of through a second touch, so the hop sees the flag as the pick-up
    // left it.
    room->onClickToJump(brush);
    EXPECT_EQ(countEffects(audio, "jump.mp3"), 0);
}

TEST_F(TouchEndTest, ShadowReturnsPointThreeSecondsAfterADrag) {
    enter(room);
    down(100, 100);
    move(100, 200);  // pulled out
    ASSERT_EQ(room->getDropTargetNode(), brush);
    EXPECT_FALSE(shadowOf(brush)->isVisible());
    up(100, 200);
    // The touch is released at once, although the shadow still waits for the icon to get home.
    EXPECT_EQ(room->getClickTargetNode(), nullptr);
    // The two steps bracket the delay: still hidden at 0.25 s, back at 0.35 s.
    step(0.25f);
    EXPECT_FALSE(shadowOf(brush)->isVisible());
    step(0.1f);
    EXPECT_TRUE(shadowOf(brush)->isVisible());
    EXPECT_TRUE(brush->isVisible());
}

TEST_F(TouchEndTest, TappedBoxMakesTheNearestToolHop) {
    // Box (tag 5) at x 300; its brush (tag 4) is nearest at x 250, another tool farther at 420.
    brush->setPosition(250, 100);
    shadowOf(brush)->setPosition(250, 100);
    brush->setTag(4);
    ve::Sprite* box = addTool(pages[0], "blush_box", 300, 100, false);
    box->setTag(5);
    ve::Sprite* far = addTool(pages[0], "far", 420, 100);
    enter(room);
    // The finger is inside the box but right of its centre. The brush at 250 is nearest whether
    // measured from the finger (70 against 100) or from the box (50 against 120).
    down(320, 100);
    EXPECT_EQ(room->getClickTargetNode(), box);
    up(320, 100);
    // The box passes the touch on as a hop and is not itself reported as a tap.
    EXPECT_TRUE(room->taps.empty());
    EXPECT_GT(brush->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(far->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(box->getColor(), ve::Color3B(166, 166, 166));
    EXPECT_FALSE(shadowOf(brush)->isVisible());
    step(0.65f);
    EXPECT_TRUE(shadowOf(brush)->isVisible());  // found again by the box's tag minus one
    EXPECT_EQ(room->getClickTargetNode(), nullptr);
}

TEST_F(TouchEndTest, BoxWithoutNeighbourReleasesTheTouchAtOnce) {
    // This also takes away the brush and its shadow, so the brush member must not be used from
    // here on.
    pages[0]->removeAllChildren();
    ve::Sprite* box = addTool(pages[0], "eye_shadow_box", 300, 100, false);
    enter(room);
    down(300, 100);
    up(300, 100);
    // No hop starts here, so no landing will come to free the touched node; the touch end has to
    // do it itself.
    EXPECT_EQ(room->getClickTargetNode(), nullptr);
    EXPECT_EQ(box->getColor(), ve::Color3B(166, 166, 166));
}

TEST_F(TouchEndTest, BottleHopsWithItsTwoLids) {
    brush->setName("xiufuye_spa");
    ve::Sprite* lid1 = addTool(pages[0], "gaizi1_1_spa", 500, 500, false);
    ve::Sprite* lid2 = addTool(pages[0], "gaizi1_2_spa", 600, 500, false);
    // Drawn below the bottle so the tap reaches the bottle.
    lid1->setLocalZOrder(-1);
    lid2->setLocalZOrder(-1);
    enter(room);
    down(100, 100);
    up(100, 100);
    EXPECT_GT(brush->getNumberOfRunningActions(), 0u);
    EXPECT_GT(lid1->getNumberOfRunningActions(), 0u);
    EXPECT_GT(lid2->getNumberOfRunningActions(), 0u);
    // One sound for each of the three hops.
    EXPECT_EQ(countEffects(audio, "jump.mp3"), 3);
    step(0.65f);
    EXPECT_EQ(room->getClickTargetNode(), nullptr);
}

TEST_F(TouchEndTest, SomeToolsNeverHop) {
    enter(room);
    for (const char* name : {"zhijinhe_liliaoshi", "muchai_dongwu", "gaizi1_2_spa_x"}) {
        brush->setName(name);
        room->taps.clear();
        // These names are refused entirely: no hop, no reported tap, and the touched tool is freed
        // without any step of time.
        down(100, 100);
        up(100, 100);
        EXPECT_EQ(room->getClickTargetNode(), nullptr) << name;
        EXPECT_EQ(brush->getNumberOfRunningActions(), 0u) << name;
        EXPECT_TRUE(room->taps.empty()) << name;
    }
}

TEST_F(TouchEndTest, ToolThatIsStillMovingIsNotHoppedAgain) {
    enter(room);
    // A move by nothing leaves the brush in place but counts as a running action for 2 s, so it is
    // the action and not a changed position that prevents the hop.
    brush->runAction(ve::MoveBy::create(2, ve::Vec2(0, 0)));
    down(100, 100);
    up(100, 100);
    // The tap is still reported; only the hop and its sound are left out.
    EXPECT_EQ(room->taps.size(), 1u);
    EXPECT_EQ(room->getClickTargetNode(), nullptr);
    EXPECT_EQ(countEffects(audio, "jump.mp3"), 0);
}

// Adds a locked pillow beside the brush and locks the brush too. The order in rewardNodeVector
// matters: the brush is 0 and the pillow 1, and the saved flags use the same indexes.
class RewardUnlockTest : public TouchEndTest {
protected:
    void SetUp() override {
        TouchEndTest::SetUp();
        picture("getfree.png", 20, 20);
        ADManager::_isRewardCacheDone = true;
        pillow = addTool(pages[0], "zhentou_liaolishi", 300, 100);
        GameData::getInstance()->rewardNodeVector = {brush, pillow};
        GameOther::setRewardLockSprite(brush);
        GameOther::setRewardLockSprite(pillow);
        shell.doctorRunning = true;
        enter(room);
    }
    ve::Sprite* pillow = nullptr;
};

TEST_F(RewardUnlockTest, OneRewardFreesEveryToolWhenTheCountIsOne) {
    ADManager::rewardCount = 1;
    down(300, 100);
    up(300, 100);
    EXPECT_FALSE(GameOther::isRewardLock(pillow));
    EXPECT_FALSE(GameOther::isRewardLock(brush));
    EXPECT_TRUE(GameData::getInstance()->rewardLockVector.empty());
    // Both locks are gone, but only the tapped pillow's flag, index 1, is set; the brush's flag
    // stays false.
    const std::vector<bool> flags = GameData::getInstance()->gethuazhuangADVector();
    EXPECT_FALSE(flags[0]);
    EXPECT_TRUE(flags[1]);
    EXPECT_EQ(room->getClickTargetNode(), nullptr);
    EXPECT_TRUE(room->taps.empty());
    EXPECT_EQ(pillow->getNumberOfRunningActions(), 0u);  // no hop
}

TEST_F(RewardUnlockTest, WithALargerCountOnlyTheTappedToolIsFreed) {
    ADManager::rewardCount = 2;
    down(300, 100);
    up(300, 100);
    EXPECT_FALSE(GameOther::isRewardLock(pillow));
    EXPECT_TRUE(GameOther::isRewardLock(brush));
    ASSERT_EQ(GameData::getInstance()->rewardLockVector.size(), 1u);
    // The vector holds the lock sprites, not the tools, so the remaining one is recognised by its
    // parent.
    EXPECT_EQ(GameData::getInstance()->rewardLockVector[0]->getParent(), brush);
    EXPECT_TRUE(GameData::getInstance()->gethuazhuangADVector()[1]);
}

TEST_F(RewardUnlockTest, OutsideTheDoctorRoomItIsAnOrdinaryTap) {
    // The same touch on the same locked pillow is now reported as a tap, and the lock stays on.
    shell.doctorRunning = false;
    down(300, 100);
    up(300, 100);
    EXPECT_TRUE(GameOther::isRewardLock(pillow));
    EXPECT_EQ(room->taps, std::vector<std::string>{"zhentou_liaolishi"});
}

TEST_F(RewardUnlockTest, LocksOfARoomThatWasLeftAreForgotten) {
    // The doctor room is left (its nodes go) and opened again with a fresh lock on its pillow.
    step(1.0f / 60);
    // From here on room, brush and pillow belong to a room that has been left; the loop works only
    // with nodes it makes itself.
    room->removeFromParent();
    step(1.0f / 60);
    EXPECT_TRUE(GameData::getInstance()->rewardLockVector.empty());

    // Both ways of unlocking, the single tool (2) and every tool (1), must cope with locks that
    // went away with their room.
    for (const int count : {2, 1}) {
        std::vector<ve::Node*> again;
        ProbeRoom* reopened = makeRoom(1, &again);
        ve::Sprite* newPillow = addTool(again[0], "zhentou_liaolishi", 300, 100);
        GameData::getInstance()->rewardNodeVector = {newPillow};
        GameOther::setRewardLockSprite(newPillow);
        enter(reopened);
        ADManager::rewardCount = count;
        down(300, 100);
        up(300, 100);
        EXPECT_FALSE(GameOther::isRewardLock(newPillow)) << count;
        EXPECT_TRUE(GameData::getInstance()->rewardLockVector.empty()) << count;
        step(1.0f / 60);
        reopened->removeFromParent();
        step(1.0f / 60);
    }
}

TEST_F(RewardUnlockTest, AMovedTouchUnlocksNothing) {
    ADManager::rewardCount = 1;
    down(300, 100);
    // By the twenty-point rule a shift of 5 and 4 is still a tap, yet unlocking asks for a finger
    // that did not move. It is also too short to start a drag.
    move(305, 104);
    up(305, 104);
    EXPECT_TRUE(GameOther::isRewardLock(pillow));
    EXPECT_EQ(room->getDropTargetNode(), nullptr);
}

} // namespace
} // namespace mediator_test
