// Fades, the reward lock marker, the star sparkle and the hand guide.
#include "MediatorTestSupport.h"

#include "engine/core/Random.h"

namespace mediator_test {
namespace {

// Registers the picture files the effects load by name, so their sprites can be created without
// files on disk.
class EffectsTest : public MediatorTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it resets the engine and the game state; the
        // pictures are then registered into the fresh state.
        MediatorTest::SetUp();
        picture("getfree.png", 20, 20);
        picture("starEffect.png", 10, 10);
        picture("xiaoshou1.png", 30, 30);
        picture("xiaoshou2.png", 30, 30);
    }
};

TEST_F(EffectsTest, FadesLeaveTheNodeReadyForTheOtherOne) {
    ve::Sprite* tool = sprite("tool", 100, 100);
    scene->addChild(tool);
    GameOther::toolsFadeOut(tool, 0.5f);
    // 0.25 s is 15 frames, half of the fade: the tool is still shown but already below full
    // opacity. The next 18 frames bring the total to 0.55 s, just past the end.
    step(0.25f);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_LT(tool->getOpacity(), 255);
    step(0.3f);
    EXPECT_FALSE(tool->isVisible());
    // Opacity is put back to 255 once the tool is hidden, so showing it again by visibility alone
    // gives a solid picture.
    EXPECT_EQ(tool->getOpacity(), 255);

    GameOther::toolsFadeIn(tool, 1);
    // The fade in makes the tool visible and sets opacity 0 at once, before a frame has passed, so
    // it cannot flash at full strength.
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(tool->getOpacity(), 0);
    // 63 frames against the 60 of the fade; the three extra keep the check clear of rounding at
    // the last frame.
    step(1.05f);
    EXPECT_EQ(tool->getOpacity(), 255);
}

TEST_F(EffectsTest, RewardLockIsPlacedOnceAndOnlyWhenAnAdvertisementIsReady) {
    ve::Node* page = ve::Node::create();
    scene->addChild(page);
    ve::Sprite* tool = sprite("tool", 100, 100, 60, 40);
    tool->setRotation(30);
    tool->setLocalZOrder(4);
    page->addChild(tool);

    // SetUp left the reward cache flag false, so this call must add nothing.
    GameOther::setRewardLockSprite(tool);
    EXPECT_FALSE(GameOther::isRewardLock(tool));

    ADManager::_isRewardCacheDone = true;
    GameOther::setRewardLockSprite(tool);
    // The repeated call finds the lock in place and the null call is ignored, hence one child and
    // one entry in the shared vector.
    GameOther::setRewardLockSprite(tool);
    GameOther::setRewardLockSprite(nullptr);
    ASSERT_TRUE(GameOther::isRewardLock(tool));
    EXPECT_EQ(tool->getChildrenCount(), 1u);
    auto& locks = GameData::getInstance()->rewardLockVector;
    ASSERT_EQ(locks.size(), 1u);
    ve::Node* lock = tool->getChildByName("RewardLock");
    EXPECT_EQ(locks[0], lock);
    // The lock turns by the opposite of its tool's rotation, 30 against -30, so it stands upright
    // on screen. Its position (30, 20) is the middle of the 60 x 40 tool.
    EXPECT_EQ(lock->getRotation(), -30);
    EXPECT_EQ(lock->getPosition(), ve::Vec2(30, 20));
    EXPECT_EQ(lock->getLocalZOrder(), 4);

    // Only direct children count.
    EXPECT_FALSE(GameOther::isRewardLock(page));
}

TEST_F(EffectsTest, StarsOfTwoEffectsAllFadeOutOnClear) {
    // A fixed seed makes the random star positions the same in each run.
    ve::Random::seed(7);
    ve::Node* target = ve::Node::create();
    target->setContentSize(ve::Size(200, 100));
    scene->addChild(target);
    GameOther::starEffect(target, 1);
    // A second effect adds its 30 stars to the shared list instead of replacing the first batch,
    // giving 60.
    GameOther::starEffect(target, 1);
    ASSERT_EQ(GameOther::starVector.size(), 60u);
    ASSERT_EQ(target->getChildrenCount(), 60u);
    for (ve::Node* star : target->getChildren()) {
        EXPECT_GE(star->getPositionX(), 0);
        EXPECT_LT(star->getPositionX(), 200);
        EXPECT_GE(star->getPositionY(), 0);
        EXPECT_LT(star->getPositionY(), 100);
        EXPECT_EQ(star->getOpacity(), 0);
        EXPECT_FLOAT_EQ(star->getScale(), 0.3f);
    }
    step(0.5f);
    EXPECT_EQ(target->getChildren()[0]->getOpacity(), 255);

    GameOther::clearEffect();
    // The list is emptied at once while the nodes stay to fade. After 0.25 s the 60 stars are
    // dimmer but present; after 0.55 s in all they have removed themselves.
    EXPECT_TRUE(GameOther::starVector.empty());
    EXPECT_EQ(target->getChildrenCount(), 60u);
    step(0.25f);
    EXPECT_EQ(target->getChildrenCount(), 60u);
    for (ve::Node* star : target->getChildren()) EXPECT_LT(star->getOpacity(), 255);
    step(0.3f);
    EXPECT_EQ(target->getChildrenCount(), 0u);

    GameOther::clearEffect();  // nothing left: harmless
    EXPECT_TRUE(GameOther::starVector.empty());
}

TEST_F(EffectsTest, StarsTwinkleBetweenTheirTwoSizes) {
    ve::Node* target = ve::Node::create();
    target->setContentSize(ve::Size(50, 50));
    scene->addChild(target);
    GameOther::starEffect(target, 4);
    const auto& stars = target->getChildren();
    ASSERT_EQ(stars.size(), 30u);
    // The start size carries the factor: 0.3 times 4 is 1.2, where a factor of 1 gives the 0.3
    // seen in the test above.
    EXPECT_FLOAT_EQ(stars[0]->getScale(), 1.2f);
    // Within a frame of each half's end: the first kind (16 stars) stays large and then shrinks to a
    // size without the factor; the second kind shrinks to a size with it and grows back.
    const float frameSlack = 0.045f;
    step(0.5f);
    EXPECT_NEAR(stars[0]->getScale(), 1.2f, frameSlack);
    EXPECT_NEAR(stars[15]->getScale(), 1.2f, frameSlack);
    // Index 16 is the first star of the second kind. Its small size is 0.05 times 4, or 0.2, while
    // the first kind ends at a plain 0.05.
    EXPECT_NEAR(stars[16]->getScale(), 0.2f, frameSlack);
    step(0.5f);
    EXPECT_NEAR(stars[0]->getScale(), 0.05f, frameSlack);
    EXPECT_NEAR(stars[16]->getScale(), 1.2f, frameSlack);
}

TEST_F(EffectsTest, StarsWhoseNodeLeftTheStageAreDroppedOnClear) {
    ve::Node* target = ve::Node::create();
    target->setContentSize(ve::Size(50, 50));
    scene->addChild(target);
    GameOther::starEffect(target, 1);
    // The stars leave the stage with their target, so no fade can run to its end. clearEffect has
    // to drop such entries at once, and no frame is stepped before the check.
    target->removeFromParent();
    GameOther::clearEffect();
    EXPECT_TRUE(GameOther::starVector.empty());
}

TEST_F(EffectsTest, HandGuideLoopsItsTwoPicturesAndIsRemovedByTag) {
    ve::Node* parent = ve::Node::create();
    scene->addChild(parent);
    GameOther::xiaoshou(parent, {120, 80});
    // Tag 100 is how the hand is found again, and after removal the same lookup must give null.
    ve::Sprite* hand = dynamic_cast<ve::Sprite*>(parent->getChildByTag(100));
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getLocalZOrder(), 300);
    EXPECT_EQ(hand->getPosition(), ve::Vec2(120, 80));
    EXPECT_EQ(hand->getNumberOfRunningActions(), 1u);
    // 27 frames reach the second picture, and 24 more wrap round to the first.
    step(0.45f);
    EXPECT_EQ(hand->getPictureName(), "xiaoshou2.png");
    step(0.4f);
    EXPECT_EQ(hand->getPictureName(), "xiaoshou1.png");
    step(10);
    // Still one action after ten more seconds: the loop neither ends nor piles up further actions
    // on the hand.
    EXPECT_EQ(hand->getNumberOfRunningActions(), 1u);

    GameOther::remvoexiaoshou(parent);
    EXPECT_EQ(parent->getChildByTag(100), nullptr);
    // Removing a hand that is already gone, or passing a null parent, must do nothing.
    GameOther::remvoexiaoshou(parent);
    GameOther::remvoexiaoshou(nullptr);
}

} // namespace
} // namespace mediator_test
