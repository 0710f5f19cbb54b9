// The whole rescue by real touches, stage after stage, checking after each what a child sees (the
// groups, the patches, the fox's tracks and place, the particles) and hears (the trace's audio events).
#include "FoxRoomFixture.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/app/GameScene.h"
#include "game/rooms/fox/FoxMediator.h"
#include "game/services/GameEffectLayer.h"

namespace fox_room {
namespace {

int childrenShown(ve::Node* parent) {
    int n = 0;
    for (ve::Node* child : parent->getChildren()) n += child->isVisible() ? 1 : 0;
    return n;
}

int particleSystemsOn(ve::Node* parent) {
    int n = 0;
    for (ve::Node* child : parent->getChildren()) n += dynamic_cast<ve::ParticleSystemQuad*>(child) ? 1 : 0;
    return n;
}

} // namespace

TEST_F(FoxRoomTest, TheWholeRescueFromTheSelectionToTheFedFox) {
    enterFoxRoom();
    if (HasFatalFailure()) return;
    FoxMediator* r = foxRoom();
    EXPECT_EQ(audio.currentMusic(), "fox.mp3");
    // The fox has got up and lies in its place, shaking off the snow; only the broom is in view.
    EXPECT_EQ(track(0), "");
    EXPECT_EQ(track(1), "shenshangyouxuechixu");
    EXPECT_NEAR(fox()->getPositionX(), 59, 0.01);
    EXPECT_NEAR(fox()->getPositionY(), 159, 0.01);
    EXPECT_NEAR(ui("saojixue")->getPositionX(), 0, 0.01);
    for (const char* hidden : {"jianshengzi", "shenghuo", "chuiganmaofa", "weishi"}) EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_EQ(childrenShown(r->getPlayerNode()), 7);

    // 1. The snow.
    sweepSnow();
    if (HasFatalFailure()) return;
    EXPECT_EQ(childrenShown(r->getPlayerNode()), 0);
    EXPECT_FALSE(shown("tiaozhou_dongwu"));
    EXPECT_TRUE(shown("jianshengzi"));
    EXPECT_EQ(ui("jianshengzi")->getOpacity(), 255);
    EXPECT_TRUE(shown("jiandao_dongwu"));
    EXPECT_NEAR(centreOf(ui("jiandao_dongwu")).x, 660, 0.5);
    EXPECT_EQ(audioTimes("playEffect", "buttonclothes.mp3").size(), 1u);
    EXPECT_EQ(r->getDropIcon(), nullptr);

    // 2. The ropes: three cuts 0.4 s apart, each with its sound.
    cutRopes();
    if (HasFatalFailure()) return;
    const std::vector<double> cuts = audioTimes("playEffect", "jianzi2.mp3");
    ASSERT_EQ(cuts.size(), 3u);
    EXPECT_NEAR(cuts[1] - cuts[0], 0.4, 0.02);
    EXPECT_NEAR(cuts[2] - cuts[1], 0.4, 0.02);
    EXPECT_EQ(r->getRopeCuts(), 3);
    EXPECT_EQ(childrenShown(ui("jianshengzi")), 0);
    // The fire group is in; the fox has moved up to make room and every slot is an empty ghost.
    EXPECT_TRUE(shown("shenghuo"));
    EXPECT_NEAR(fox()->getPositionY(), 259, 0.01);
    for (ve::Node* slot : ui("shimu")->getChildren()) {
        EXPECT_TRUE(slot->isVisible());
        EXPECT_EQ(slot->getOpacity(), 90);
    }

    // 3a. Nine logs.
    layLogs();
    if (HasFatalFailure()) return;
    for (ve::Node* slot : ui("shimu")->getChildren()) {
        EXPECT_TRUE(slot->isVisible()) << slot->getName();
        EXPECT_EQ(slot->getOpacity(), 255) << slot->getName();
    }
    EXPECT_EQ(childrenShown(ui("xuxian")), 0);
    EXPECT_TRUE(shown("dahuoshi1_dongwu"));
    EXPECT_TRUE(shown("dahuoshi2_dongwu"));
    EXPECT_FALSE(shown("muchai_dongwu"));

    // 3b. Five strikes; the fire burns, the snow on the fox melts, the fire group leaves.
    strikeStones();
    if (HasFatalFailure()) return;
    EXPECT_EQ(r->getStrikeCount(), 5);
    auto* bar = dynamic_cast<ve::ProgressTimer*>(r->getChildByTag(300)->getChildByTag(10));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    EXPECT_GE(particleSystemsOn(r), 5);  // the sparks of every strike
    EXPECT_EQ(ui("huoyan")->getChildByTag(2), nullptr);
    EXPECT_EQ(track(2), "");
    EXPECT_EQ(track(3), "shenshangshuichixu");
    EXPECT_NEAR(fox()->getPositionY(), 159, 0.01);
    EXPECT_NEAR(ui("shenghuo")->getPositionY(), -500, 0.01);
    // The fire has no star burst of its own.
    EXPECT_EQ(audioTimes("playEffect", "buttonclothes.mp3").size(), 1u);

    // 4. Drying while the dryer is held; the fox then stands and breathes.
    dryFox();
    if (HasFatalFailure()) return;
    EXPECT_EQ(track(20), "");
    EXPECT_EQ(track(5), "daiji");
    EXPECT_FALSE(shown("chuifengtong1_dongwu"));
    EXPECT_EQ(audioTimes("playEffect", "chuifengji.mp3").size(), 1u);
    EXPECT_EQ(audioTimes("playEffect", "buttonclothes.mp3").size(), 2u);
    EXPECT_EQ(dryerSoundState(), ve::RecordingAudioEngine::EffectState::STOPPED);
    for (const EFFECTPARTICLE& effect : GameEffectLayer::getInstance()->getEffects())
        EXPECT_FALSE(effect.particle->isEmitting()) << "the wind still blows";
    EXPECT_TRUE(shown("weishi"));

    // 5. Milk from powder and hot water, fed at the fox's head.
    pourBoth(false);
    if (HasFatalFailure()) return;
    ve::Node* bottle = ui("naiping");
    expectMilkInBottle();

    // At the fox's head the bottle drinks down in three frames a second apart; then the empty bottle
    // flies home in 0.3 s and, 0.5 s later, the feeding group slides 700 to the left over 1 s.
    ve::Node* feeding = ui("weishi");
    const float feedingX = feeding->getPositionX();
    const ve::Vec2 held = pickUp(bottle);
    slide(held, ve::Vec2(FEED_X, FEED_Y));
    ASSERT_TRUE(waitUntil([this] { return track(6) == "chidongxi"; }, 1, "drinking"));
    const double drinking = now();
    up(ve::Vec2(FEED_X, FEED_Y));
    enum Icon { GONE, HIDDEN, EMPTY };  // the bottle in the hand: none, hidden while it drinks, shown empty
    const struct {
        double after;
        int frame;  // the drinking frame shown, 0 for none
        Icon icon;
        float feedingShift;
    } sips[] = {{0.5, 1, HIDDEN, 0}, {1.5, 2, HIDDEN, 0}, {2.5, 3, HIDDEN, 0}, {3.2, 0, EMPTY, 0}, {4.3, 0, GONE, -350}};
    for (const auto& sip : sips) {
        runUntil(drinking + sip.after);
        SCOPED_TRACE(std::to_string(sip.after) + " s into the drinking");
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(feeding->getChildByName("henaidonghua" + std::to_string(n) + "_dongwu")->isVisible(), n == sip.frame)
                << "frame " << n;
        ve::Node* icon = r->getDropIcon();
        EXPECT_EQ(icon != nullptr, sip.icon != GONE);
        if (icon) {
            EXPECT_EQ(icon->isVisible(), sip.icon == EMPTY);
            ve::Node* milk = icon->getChildByName("nai_pingnei_dongwu");
            if (sip.icon == EMPTY) {
                EXPECT_TRUE(milk && !milk->isVisible()) << "the bottle in the hand is empty";
            }
        }
        EXPECT_NEAR(feeding->getPositionX(), feedingX + sip.feedingShift, 40);
    }
    ASSERT_TRUE(waitUntil([this] { return track(11) == "xiaochixu"; }, 10, "the fox waving and smiling"));
    EXPECT_EQ(track(6), "");
    EXPECT_EQ(track(7), "");
    EXPECT_EQ(track(8), "xiaochixu");
    EXPECT_EQ(track(9), "");
    EXPECT_EQ(track(10), "");
    EXPECT_EQ(track(11), "xiaochixu");
    EXPECT_NEAR(ui("weishi")->getPositionX(), -700, 0.01);
    EXPECT_TRUE(bottle->isVisible());
    EXPECT_FALSE(bottle->getChildByName("nai_pingnei_dongwu")->isVisible());
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(ui("weishi")->getChildByName("henaidonghua" + std::to_string(n) + "_dongwu")->isVisible());
    EXPECT_EQ(r->getDropIcon(), nullptr);
    EXPECT_EQ(r->getStage(), 5);

    // The end state holds.
    runFor(3);
    EXPECT_EQ(track(11), "xiaochixu");
    EXPECT_EQ(GameScene::_houseIndex, 6);
}

TEST_F(FoxRoomTest, LeavingAndComingBackStartsTheRescueAgain) {
    enterFoxRoom();
    if (HasFatalFailure()) return;
    sweepSnow();
    if (HasFatalFailure()) return;
    backKey();
    ASSERT_TRUE(waitUntil([this] { return GameScene::_houseIndex == 4 && foxRoom() == nullptr && find("quyu_dongwu"); }, 3,
                         "the selection"));
    runFor(0.5);
    press(centreOf(find("quyu_dongwu")));
    ASSERT_TRUE(waitUntil([this] { return foxRoom() != nullptr; }, 2, "the fox room again"));
    // Nothing of the last visit: no fox until the card has gone, every patch back, the broom out of view.
    EXPECT_EQ(fox(), nullptr);
    EXPECT_EQ(foxRoom()->getStage(), 0);
    EXPECT_EQ(childrenShown(foxRoom()->getPlayerNode()), 7);
    EXPECT_NEAR(ui("saojixue")->getPositionX(), -600, 0.01);
    EXPECT_FALSE(shown("jianshengzi"));
    runFor(0.6);
    press(centreOf(find("chahao_chahua_velmora")));
    ASSERT_TRUE(waitUntil([this] { return fox() != nullptr; }, 2, "the fox"));
    frames(1);
    EXPECT_EQ(track(0), "qishen");
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getStage() == 1; }, 4, "the broom called in"));
}

} // namespace fox_room
