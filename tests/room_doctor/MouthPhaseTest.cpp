// The open-mouth phase at its edges: the celebration called off and started again, a tool still held
// when the mouth closes, the spray's filling, insects taken together, and the face operations' rules.
#include "DoctorRoomFixture.h"

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/rooms/doctor/MedicalMediator.h"
#include "game/services/GameEffectLayer.h"

namespace doctor {
namespace {

int fireworks(ve::Node* parent) {
    int n = 0;
    for (ve::Node* child : parent->getChildren())
        if (dynamic_cast<ve::ParticleSystemQuad*>(child)) ++n;
    return n;
}

float barPercent(MedicalMediator* room) {
    ve::Node* bar = room->getChildByTag(MedicalMediator::TAG_PROGRESS);
    auto* display = bar ? dynamic_cast<ve::ProgressTimer*>(bar->getChildByTag(MedicalMediator::TAG_PROGRESS_BAR)) : nullptr;
    return display ? display->getPercentage() : -1;
}

// Effects of the effect layer still emitting for `key`.
int liveEffectsOf(ve::Node* key) {
    int n = 0;
    if (GameEffectLayer* layer = GameEffectLayer::_s_instance)
        for (const EFFECTPARTICLE& effect : layer->getEffects())
            if (effect.keyNode == key && effect.particle && effect.particle->isActive()) ++n;
    return n;
}

class MouthPhaseTest : public DoctorRoomTest {
protected:
    // The mouth open, the tutorial insect gone.
    void openForTasks() {
        openMouth();
        tapTutorialInsect();
    }
    // Holds the four insects still, stacked on the first one's place.
    void stackInsects() {
        ASSERT_NE(insect(1), nullptr);
        const ve::Vec2 at = insect(1)->getPosition();
        for (int tag = 1; tag <= 4; ++tag) {
            ASSERT_NE(insect(tag), nullptr);
            insect(tag)->stopAllActions();
            insect(tag)->setRotation(0);
            insect(tag)->setPosition(at);
        }
    }
};

TEST_F(MouthPhaseTest, TheScraperCallsOffAWaitingCelebrationAndPuttingItDownStartsItOnce) {
    openForTasks();
    tapInsects();
    sprayThroat(125);
    up();
    seconds(0.8);
    scrapeTongue();
    ASSERT_EQ(room()->getMouthTaskCount(), 6);
    ASSERT_GT(room()->getNumberOfRunningActionsByTag(MedicalMediator::TAG_CELEBRATION), 0u);
    const int cheersBefore = played("buttonclothes.mp3");

    // Picked up again 0.5 s into the celebration, and held past when the mouth would have closed.
    pickUp(tray("page2", "guasheban_liliaoshi"));
    EXPECT_EQ(room()->getNumberOfRunningActionsByTag(MedicalMediator::TAG_CELEBRATION), 0u);
    seconds(3);
    EXPECT_EQ(room()->getStateType(), 1);
    EXPECT_EQ(fireworks(room()->getPlayerNode()), 0);
    EXPECT_EQ(played("buttonclothes.mp3"), cheersBefore);

    up();
    seconds(1.6);
    EXPECT_EQ(fireworks(room()->getPlayerNode()), 5);
    EXPECT_EQ(played("buttonclothes.mp3"), cheersBefore + 1);
    seconds(1.5);
    EXPECT_EQ(room()->getStateType(), 0);
    EXPECT_EQ(fireworks(room()->getPlayerNode()), 5);
}

TEST_F(MouthPhaseTest, AToolStillHeldWhenTheMouthClosesIsPutAwayWithoutFlyingBack) {
    openForTasks();
    sprayThroat(125);
    up();
    seconds(0.8);
    scrapeTongue();
    ASSERT_EQ(room()->getMouthTaskCount(), 2);
    tapInsects(0.1);
    ASSERT_EQ(room()->getMouthTaskCount(), 6);
    // The spray, lifted again over a throat already healed, is still in the hand when the mouth closes.
    ve::Node* spray = tray("page2", "penji_liliaoshi");
    pickUp(spray);
    seconds(4.0);
    ASSERT_EQ(room()->getStateType(), 0);
    EXPECT_EQ(room()->getDropIcon(), nullptr);
    EXPECT_EQ(room()->getDropTargetNode(), nullptr);
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);
    EXPECT_FALSE(isShown(spray));
    up();
    seconds(1.0);
    EXPECT_FALSE(isShown(spray));
    // The room takes the next tool as usual.
    showPage(0);
    pickUp(tray("page1", "tiwenji_liliaoshi"));
    EXPECT_NE(room()->getDropIcon(), nullptr);
    up();
}

TEST_F(MouthPhaseTest, TheSprayFillsOnePercentAFrameOnTheThroatOnlyAndKeepsWhatItReached) {
    openForTasks();
    ve::Node* throat = scene("zhangzui/hongzhong_zhangzui_liliaoshi");
    sprayThroat(1);
    ASSERT_TRUE(room()->isSpraying());
    const float start = barPercent(room());
    frames(30);
    EXPECT_FLOAT_EQ(barPercent(room()) - start, 30);
    EXPECT_EQ(liveEffectsOf(room()->getDropIcon()), 1);

    // Off the throat: the filling stops and the spray's mist goes.
    slideTo(finger() + ve::Vec2(250, 0), 5);
    const float reached = barPercent(room());
    EXPECT_FALSE(room()->isSpraying());
    EXPECT_EQ(liveEffectsOf(room()->getDropIcon()), 0);
    frames(40);
    EXPECT_FLOAT_EQ(barPercent(room()), reached);

    // Back on it, the filling goes on from there; the swelling shrinks to its own size and no further.
    slideTo(finger() - ve::Vec2(250, 0), 5);
    float smallest = throat->getScale();
    for (int i = 0; i < 200 && throat->isVisible(); ++i) {
        move(finger() + ve::Vec2(i % 2 ? 1.0f : -1.0f, 0));
        frames(1);
        smallest = std::min(smallest, throat->getScale());
    }
    EXPECT_GE(smallest, 1.0f);
    EXPECT_EQ(room()->getMouthTaskCount(), 1);
    up();
    seconds(1);
    // The full bar has gone; the spray lifted again over the healed throat makes none.
    EXPECT_EQ(room()->getChildByTag(MedicalMediator::TAG_PROGRESS), nullptr);
    pickUp(tray("page2", "penji_liliaoshi"));
    seconds(0.7);
    EXPECT_EQ(room()->getChildByTag(MedicalMediator::TAG_PROGRESS), nullptr);
    up();
}

TEST_F(MouthPhaseTest, ASprayContactWhileTheBarRestsOutOfViewOnlyBringsTheBarIn) {
    openForTasks();
    ve::Node* throat = scene("zhangzui/hongzhong_zhangzui_liliaoshi");
    const ve::Vec2 onThroat = centreOf(throat) + ve::Vec2(60, -75);
    // The first spray lifted makes the bar; put down again at once.
    pickUp(tray("page2", "penji_liliaoshi"));
    up();
    seconds(1.0);
    ve::Node* bar = room()->getChildByTag(MedicalMediator::TAG_PROGRESS);
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(bar->getPositionX(), 0);
    // The scraper pulled out sends the bar away; the spray pulled out right after finds it still moving.
    auto pullOut = [this](ve::Node* tool) {
        down(centreOf(tool));
        frames(1);
        slideTo(finger() + ve::Vec2(0, 60), 3);
        ASSERT_EQ(room()->getDropTargetNode(), tool);
    };
    pullOut(tray("page2", "guasheban_liliaoshi"));
    up();
    seconds(0.32);
    pullOut(tray("page2", "penji_liliaoshi"));
    ASSERT_GT(bar->getNumberOfRunningActions(), 0u);
    seconds(0.3);
    ASSERT_LT(bar->getPositionX(), 0);
    ASSERT_EQ(bar->getNumberOfRunningActions(), 0u);
    // The first contact only brings the bar back.
    slideTo(onThroat, 6);
    frames(30);
    EXPECT_TRUE(room()->isSpraying());
    EXPECT_FALSE(room()->isScheduled("updatePenji"));
    EXPECT_FLOAT_EQ(barPercent(room()), 0);
    EXPECT_GT(bar->getPositionX(), 0);
    // Off the throat and back on it: now it fills.
    slideTo(onThroat + ve::Vec2(250, 0), 4);
    slideTo(onThroat, 4);
    frames(20);
    EXPECT_GT(barPercent(room()), 15);
    up();
}

TEST_F(MouthPhaseTest, OneTapOverFourStackedInsectsTakesThemAllAndStartsOneCelebration) {
    openForTasks();
    sprayThroat(125);
    up();
    seconds(0.8);
    scrapeTongue();
    stackInsects();
    tap(centreOf(insect(1)));
    EXPECT_EQ(played("bug.mp3"), 5);  // the tutorial insect's and the four
    EXPECT_EQ(room()->getMouthTaskCount(), 6);
    for (int tag = 1; tag <= 4; ++tag) EXPECT_EQ(insect(tag), nullptr) << tag;
    const float setAHome = tray("page2", "yasheban_liliaoshi")->getPositionX() + 768;
    seconds(6);
    EXPECT_EQ(room()->getStateType(), 0);
    EXPECT_EQ(fireworks(room()->getPlayerNode()), 5);
    // Set A came back once, to where it was before the mouth opened.
    EXPECT_FLOAT_EQ(tray("page2", "yasheban_liliaoshi")->getPositionX(), setAHome);
}

TEST_F(MouthPhaseTest, FaceAndClosingOperationsChangeOnlyWhatTheirRulesSay) {
    ve::Node* unhappy = scene("touming/mouth/bukaixin_mouth_liliaoshi");
    ve::Node* eyelids = scene("touming/kaixin_yanjian_liliaoshi");

    // The mouth asked for is already shown: it stays, nothing after it changes.
    ASSERT_TRUE(unhappy->isVisible());
    room()->changeMouth(3);
    room()->changeMouth(3);
    seconds(1);
    EXPECT_TRUE(unhappy->isVisible());
    EXPECT_FLOAT_EQ(unhappy->getScale(), 1);

    // An unknown face only hides the happy eyelids.
    room()->changeFace(2);
    seconds(1);
    ASSERT_TRUE(eyelids->isVisible());
    room()->changeFace(7);
    seconds(1);
    EXPECT_FALSE(eyelids->isVisible());
    EXPECT_TRUE(scene("touming/mouth/kaixin_mouth_liliaoshi")->isVisible());
    EXPECT_TRUE(scene("touming/brows/kaixin_brows_liliaoshi")->isVisible());

    // With fewer than six tasks the fireworks and the closing do nothing.
    openForTasks();
    tap(centreOf(insect(1)));
    ASSERT_EQ(room()->getMouthTaskCount(), 1);
    room()->playEffect();
    room()->zhuangzuiOver();
    seconds(2);
    EXPECT_EQ(room()->getStateType(), 1);
    EXPECT_EQ(fireworks(room()->getPlayerNode()), 0);
    EXPECT_TRUE(isShown(scene("zhangzui/mouth_zhangzui_liliaoshi")));
}

} // namespace
} // namespace doctor
