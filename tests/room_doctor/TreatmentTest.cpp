// A whole treatment by real touches, in the order a child might choose and in another: what the child
// sees after each step (pictures, visibility, positions, running animations) and hears.
#include "DoctorRoomFixture.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/SkeletonAnimation.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameBGLayer.h"
#include "game/draw/DrawImageManager.h"
#include "game/rooms/doctor/MedicalMediator.h"

namespace doctor {
namespace {

// The alpha of the coating picture the painter changes, at a pixel of the sprite (origin bottom left).
int coatingAlpha(int x, int y) {
    DrawImageManager* paint = DrawImageManager::instance();
    if (!paint) return -1;
    ve::Image* image = paint->getInitImageIcon("shetai_zhangzui_liliaoshi.png");
    const int w = image->getWidth(), h = image->getHeight();
    if (x < 0 || y < 0 || x >= w || y >= h) return -1;
    return image->getData()[4 * ((h - 1 - y) * w + x) + 3];
}

int particlesNamed(ve::Node* parent) {
    int n = 0;
    for (ve::Node* child : parent->getChildren())
        if (dynamic_cast<ve::ParticleSystemQuad*>(child)) ++n;
    return n;
}

TEST_F(DoctorRoomTest, TheRoomOpensWithCurtainClockBlinkAndAnUnhappyChild) {
    ve::Node* backdrop = GameBGLayer::gameBGLayer;
    ASSERT_NE(backdrop, nullptr);
    ve::SkeletonAnimation* clock = nullptr;
    ve::SkeletonAnimation* curtain = nullptr;
    for (ve::Node* child : backdrop->getChildren())
        if (auto* skeleton = dynamic_cast<ve::SkeletonAnimation*>(child)) {
            if (skeleton->hasAnimation("zhongbiao")) clock = skeleton;
            if (skeleton->hasAnimation("changkai")) curtain = skeleton;
        }
    ASSERT_NE(clock, nullptr);
    ASSERT_NE(curtain, nullptr);
    EXPECT_FLOAT_EQ(clock->getPositionX(), 84);
    EXPECT_FLOAT_EQ(clock->getPositionY(), 776);
    ASSERT_NE(clock->getCurrent(0), nullptr);
    EXPECT_EQ(clock->getCurrent(0)->animationName, "zhongbiao");
    EXPECT_TRUE(clock->getCurrent(0)->loop);
    // The curtain opened once (its halves drawn to half width) and then closed once on its second track
    // (back to 0.85 of their width); neither animation is left running.
    EXPECT_EQ(curtain->getCurrent(0), nullptr);
    EXPECT_EQ(curtain->getCurrent(1), nullptr);
    ASSERT_NE(curtain->findBone("left"), nullptr);
    EXPECT_NEAR(curtain->findBone("left")->scaleX, 0.85f, 0.01f);

    EXPECT_TRUE(scene("touming/mouth/bukaixin_mouth_liliaoshi")->isVisible());
    EXPECT_TRUE(scene("touming/brows/bukaixin_brows_liliaoshi")->isVisible());
    EXPECT_FALSE(scene("touming/kaixin_yanjian_liliaoshi")->isVisible());
    EXPECT_EQ(room()->getStateType(), 0);
    EXPECT_FALSE(room()->getDripNode()->isVisible());
    // The tray shows its first page: thermometer and bandage.
    EXPECT_EQ(room()->getCurrentPage(), 0);
    EXPECT_GT(centreOf(tray("page1", "tiwenji_liliaoshi")).x, 0);
    EXPECT_LT(centreOf(tray("page1", "tiwenji_liliaoshi")).x, 768);

    // One blink cycle lasts 3.3 s: the three closing pictures in turn, 0.1 s apart.
    int closedFrames = 0;
    for (int i = 0; i < 200; ++i) {
        frames(1);
        if (isShown(scene("touming/biyan/biyan1_liliaoshi")) || isShown(scene("touming/biyan/biyan2_liliaoshi")) ||
            isShown(scene("touming/biyan/biyan3_liliaoshi")))
            ++closedFrames;
    }
    EXPECT_GE(closedFrames, 17);
    EXPECT_LE(closedFrames, 19);
}

TEST_F(DoctorRoomTest, AWholeTreatmentFromTheThermometerToTheDrip) {
    // ---- temperature: the read-out and the magnifier for 3 s, then the thermometer is back ----
    ve::Node* mouth = scene("touming/mouth/zhangzui_mouth_liliaoshi");
    dragTool(tray("page1", "tiwenji_liliaoshi"), centreOf(mouth) + ve::Vec2(90, -90));
    const double measured = now();
    EXPECT_EQ(room()->getDropTargetNode(), nullptr);
    EXPECT_EQ(room()->getDropIcon(), nullptr);
    up();
    seconds(0.9);
    EXPECT_TRUE(isShown(scene("gongju/tiwenji/tiwenji_liliaoshi")));
    EXPECT_TRUE(isShown(scene("gongju/tiwenji/wendu1_liliaoshi")));
    EXPECT_TRUE(isShown(scene("touming/mouth/tiwenji_mouth_liliaoshi")));
    EXPECT_FALSE(isShown(tray("page1", "tiwenji_liliaoshi")));
    seconds(0.8);
    EXPECT_FLOAT_EQ(scene("gongju/tiwenji/fangdajing_liliaoshi")->getScale(), 1);
    ASSERT_EQ(playedAt("tiedongxi.mp3").size(), 1u);
    EXPECT_NEAR(playedAt("tiedongxi.mp3")[0], measured, 0.02);
    // The read-out stays 3 s; the magnifier then shrinks away over 0.5 s.
    runUntil(measured + 3.25);
    EXPECT_TRUE(isShown(scene("gongju/tiwenji/wendu1_liliaoshi")));
    EXPECT_GT(scene("gongju/tiwenji/fangdajing_liliaoshi")->getScale(), 0.2f);
    EXPECT_LT(scene("gongju/tiwenji/fangdajing_liliaoshi")->getScale(), 0.8f);
    runUntil(measured + 3.5);  // 3.5 s: the magnifier has shrunk away, the read-out gone
    EXPECT_FALSE(isShown(scene("gongju/tiwenji/wendu1_liliaoshi")));
    seconds(1.2);  // 4.7 s: the thermometer has left the mouth
    EXPECT_FALSE(isShown(scene("gongju/tiwenji/tiwenji_liliaoshi")));
    EXPECT_TRUE(isShown(tray("page1", "tiwenji_liliaoshi")));
    EXPECT_TRUE(isShown(tray("page1", "_tiwenji_liliaoshi")));
    EXPECT_TRUE(room()->isScheduled("updateFace"));

    // ---- bandage: it snaps onto the head, the fever marks fade, it comes back to the tray ----
    ve::Node* worn = scene("gongju/bingdai_liliaoshi");
    pickUp(tray("page1", "bingdai_liliaoshi"));
    EXPECT_TRUE(isShown(scene("jiantou_liliaoshi")));
    EXPECT_GT(scene("jiantou_liliaoshi")->getNumberOfRunningActions(), 0u);
    slideTo(anchorOf(worn) + room()->getGrabOffset(), 10);
    seconds(0.3);
    EXPECT_EQ(room()->getDropIcon(), nullptr);
    EXPECT_TRUE(isShown(worn));
    EXPECT_FALSE(isShown(scene("jiantou_liliaoshi")));
    EXPECT_EQ(played("tiedongxi.mp3"), 2);
    const double snapped = playedAt("tiedongxi.mp3").back();
    up();
    // After the snap: 2 s with the bandage on, then she is happy, the marks fade over 1 s and the
    // bandage over 1.5 s, and the tray's bandage, shown again at 2 s, waits 1.5 s before growing back
    // over 0.3 s.
    const struct {
        double after;
        bool happy, marks, bandage, inTray;
        float trayScaleMin, trayScaleMax;
    } moments[] = {
        {1.9, false, true, true, false, 0, 0},   {2.1, true, true, true, true, 0, 0},
        {3.4, true, false, true, true, 0, 0},    {3.65, true, false, false, true, 0.2f, 0.8f},
        {3.9, true, false, false, true, 1, 1},
    };
    for (const auto& m : moments) {
        runUntil(snapped + m.after);
        SCOPED_TRACE(std::to_string(m.after) + " s after the bandage snapped on");
        EXPECT_EQ(isShown(scene("touming/kaixin_yanjian_liliaoshi")), m.happy);
        EXPECT_EQ(isShown(scene("zawu/gaowen_zawu_liliaoshi")), m.marks);
        EXPECT_EQ(isShown(worn), m.bandage);
        EXPECT_EQ(isShown(tray("page1", "bingdai_liliaoshi")), m.inTray);
        EXPECT_GE(tray("page1", "bingdai_liliaoshi")->getScale(), m.trayScaleMin);
        EXPECT_LE(tray("page1", "bingdai_liliaoshi")->getScale(), m.trayScaleMax);
    }
    runUntil(snapped + 4.3);
    EXPECT_FALSE(isShown(scene("zawu/gaowen_zawu_liliaoshi")));
    EXPECT_FALSE(isShown(worn));
    EXPECT_TRUE(isShown(tray("page1", "bingdai_liliaoshi")));
    EXPECT_FLOAT_EQ(tray("page1", "bingdai_liliaoshi")->getScale(), 1);
    seconds(0.3);  // unhappy again 4 s after the snap
    EXPECT_TRUE(isShown(scene("touming/mouth/bukaixin_mouth_liliaoshi")));

    // ---- tissue: the nose and its bubble wiped; the timer brings the nose back ----
    ve::Node* nose = scene("zawu/biti_zawu_liliaoshi");
    ve::Node* bubble = scene("zawu/bitipao_zawu_liliaoshi");
    ve::Node* box = scene("gongju/zhijinhe_liliaoshi");
    // By now the timed snot has turned the runny nose into a bubble.
    ASSERT_TRUE(isShown(bubble));
    ASSERT_FALSE(isShown(nose));
    pickUp(box);
    EXPECT_TRUE(isShown(box));
    slideTo(centreOf(nose), 10);
    up();
    seconds(1.2);
    EXPECT_FALSE(isShown(nose));
    EXPECT_FALSE(isShown(bubble));
    EXPECT_TRUE(isShown(box));
    seconds(6.5);
    EXPECT_TRUE(isShown(nose));

    // ---- the mouth: opened by the depressor, the tutorial insect, the four insects ----
    openMouth();
    EXPECT_EQ(room()->getChildTouchMode(), 1);
    EXPECT_FLOAT_EQ(scene("touming")->getScale(), 6);
    EXPECT_TRUE(isShown(scene("zhangzui/mouth_zhangzui_liliaoshi")));
    EXPECT_TRUE(isShown(scene("zhangzui/shetai_zhangzui_liliaoshi")));
    EXPECT_TRUE(isShown(scene("zhangzui/hongzhong_zhangzui_liliaoshi")));
    EXPECT_NEAR(scene("zhangzui/hongzhong_zhangzui_liliaoshi")->getScale(), 1.4f, 1e-4f);
    EXPECT_FALSE(isShown(scene("zhangzui/yeyi1_zhangzui_liliaoshi")));
    EXPECT_FALSE(room()->getPageDotLayer()->isVisible());
    ASSERT_NE(room()->getGuideSprite(), nullptr);
    for (int tag = 1; tag <= 4; ++tag) {
        ASSERT_NE(insect(tag), nullptr) << tag;
        ASSERT_NE(insect(tag)->getCurrent(0), nullptr);
        EXPECT_EQ(insect(tag)->getCurrent(0)->animationName, "paxing");
    }
    EXPECT_TRUE(isShown(tray("page2", "penji_liliaoshi")));
    EXPECT_TRUE(isShown(tray("page2", "guasheban_liliaoshi")));
    EXPECT_LT(centreOf(tray("page2", "yasheban_liliaoshi")).x, 0);
    EXPECT_GT(centreOf(tray("page2", "guasheban_liliaoshi")).x, 0);
    EXPECT_LT(centreOf(tray("page2", "guasheban_liliaoshi")).x, 768);

    tapTutorialInsect();
    EXPECT_EQ(played("bug.mp3"), 1);
    EXPECT_EQ(room()->getChildTouchMode(), 0);
    EXPECT_EQ(room()->getGuideSprite(), nullptr);
    EXPECT_EQ(room()->getPlayerNode()->getChildByName("bug"), nullptr);
    EXPECT_EQ(room()->getMouthTaskCount(), 0);

    tapInsects();
    EXPECT_EQ(played("bug.mp3"), 5);
    EXPECT_EQ(room()->getMouthTaskCount(), 4);
    for (int tag = 1; tag <= 4; ++tag) EXPECT_EQ(insect(tag), nullptr) << tag;

    // ---- the spray: 100 frames of contact fill the bar, the swelling is gone ----
    sprayThroat(125);
    EXPECT_EQ(room()->getMouthTaskCount(), 5);
    EXPECT_FALSE(isShown(scene("zhangzui/hongzhong_zhangzui_liliaoshi")));
    EXPECT_EQ(played("mianmo.mp3"), 1);
    // The spray has flown home on its own.
    EXPECT_EQ(room()->getDropTargetNode(), nullptr);
    EXPECT_TRUE(isShown(tray("page2", "penji_liliaoshi")));
    up();
    seconds(0.8);
    EXPECT_EQ(room()->getChildByTag(MedicalMediator::TAG_PROGRESS), nullptr);

    // ---- the scraper paints the coating away; the sixth task starts the celebration ----
    scrapeTongue();
    const double scraped = now() - 0.5;
    EXPECT_EQ(room()->getMouthTaskCount(), 6);
    EXPECT_EQ(coatingAlpha(130, 75), 0);
    EXPECT_EQ(coatingAlpha(30, 75), 0);
    EXPECT_EQ(coatingAlpha(130, 140), 255);
    EXPECT_GT(room()->getNumberOfRunningActionsByTag(MedicalMediator::TAG_CELEBRATION), 0u);
    seconds(1.2);
    EXPECT_EQ(particlesNamed(room()->getPlayerNode()), 5);
    {
        // The five fireworks: above and below the child, 150 to each side, and one in the middle.
        ve::Node* player = room()->getPlayerNode();
        const ve::Vec2 c(player->getContentSize().width / 2, player->getContentSize().height / 2);
        std::vector<ve::Vec2> expected = {c + ve::Vec2(-150, 200), c + ve::Vec2(150, 200), c + ve::Vec2(-150, -200),
                                          c + ve::Vec2(150, -200), c};
        for (ve::Node* child : player->getChildren()) {
            if (!dynamic_cast<ve::ParticleSystemQuad*>(child)) continue;
            EXPECT_EQ(child->getLocalZOrder(), 100);
            const auto at = std::find_if(expected.begin(), expected.end(), [&](const ve::Vec2& e) {
                return std::abs(e.x - child->getPositionX()) < 0.01f && std::abs(e.y - child->getPositionY()) < 0.01f;
            });
            EXPECT_NE(at, expected.end()) << "a firework at " << child->getPositionX() << "," << child->getPositionY();
            if (at != expected.end()) expected.erase(at);
        }
        EXPECT_TRUE(expected.empty()) << expected.size() << " spots without their firework";
    }
    const auto cheers = playedAt("buttonclothes.mp3");
    ASSERT_EQ(cheers.size(), 2u);  // the spray's stars, then the fireworks 1.5 s after the scraper went down
    EXPECT_NEAR(cheers[1], scraped + 1.5, 0.05);
    seconds(0.5);  // 2 s: the mouth closes
    EXPECT_EQ(room()->getStateType(), 0);
    seconds(0.8);
    EXPECT_FALSE(isShown(scene("zhangzui/mouth_zhangzui_liliaoshi")));
    EXPECT_FALSE(isShown(scene("zhangzui/shetai_zhangzui_liliaoshi")));
    EXPECT_TRUE(room()->getPageDotLayer()->isVisible());
    EXPECT_FLOAT_EQ(scene("touming")->getScale(), 1);
    EXPECT_TRUE(isShown(scene("touming/mouth/kaixin_mouth_liliaoshi")));
    EXPECT_FALSE(isShown(tray("page2", "penji_liliaoshi")));
    EXPECT_GT(centreOf(tray("page2", "yasheban_liliaoshi")).x, 0);
    // The coating is whole again for the next look into the mouth.
    EXPECT_EQ(coatingAlpha(130, 75), 255);
    // She stays happy until the face timer, 9 s after the closing, makes her look normal.
    seconds(7.5);
    EXPECT_TRUE(isShown(scene("touming/mouth/kaixin_mouth_liliaoshi")));
    seconds(1.2);
    EXPECT_TRUE(isShown(scene("touming/mouth/zhengchang_mouth_liliaoshi")));

    // ---- the medicine: poured into the spoon, the spoon fed to the mouth ----
    ve::Node* spoon = scene("gongju/yaoshui/shaozidonghua1_liliaoshi");
    tap(centreOf(tray("page2", "yaoshui_liliaoshi")));
    EXPECT_EQ(room()->getChildTouchMode(), 2);
    seconds(1.0);
    EXPECT_TRUE(isShown(scene("gongju/yaoshui/yaoshui_liliaoshi")));
    EXPECT_FALSE(isShown(tray("page2", "yaoshui_liliaoshi")));
    seconds(1.0);
    EXPECT_TRUE(isShown(spoon));
    seconds(1.2);
    EXPECT_TRUE(isShown(scene("gongju/yaoshui/yaoshui2_liliaoshi")));
    EXPECT_TRUE(isShown(tray("page2", "yaoshui_liliaoshi")));
    EXPECT_EQ(room()->getChildTouchMode(), 1);

    ve::Node* takes = scene("touming/mouth/heyao_mouth_liliaoshi");
    down(centreOf(spoon));
    frames(1);
    EXPECT_EQ(room()->getDropTargetNode(), spoon);
    seconds(0.4);
    EXPECT_TRUE(isShown(takes));
    slideTo(centreOf(takes) + ve::Vec2(100, 0), 10);
    seconds(0.3);
    EXPECT_EQ(room()->getDropIcon(), nullptr);
    EXPECT_EQ(room()->getChildTouchMode(), 2);
    up();
    seconds(1.0);
    EXPECT_TRUE(isShown(scene("gongju/yaoshui/shaozidonghua3_liliaoshi")));
    seconds(0.4);
    EXPECT_TRUE(isShown(scene("touming/kaixin_yanjian_liliaoshi")));
    seconds(1.2);
    EXPECT_EQ(room()->getChildTouchMode(), 0);
    EXPECT_FALSE(isShown(spoon));
    EXPECT_TRUE(isShown(tray("page2", "_yaoshui_liliaoshi")));

    // ---- the pillow and the drip: the foot animation, then the nose stays away ----
    showPage(2);
    ve::Node* foot = drip("jiaobudonghua2_1_liaolishi");
    pickUp(tray("page3", "zhentou_liaolishi"));
    EXPECT_EQ(room()->getStateType(), 2);
    EXPECT_TRUE(room()->getDripNode()->isVisible());
    EXPECT_NE(room()->getChildByTag(MedicalMediator::TAG_ARROW), nullptr);
    seconds(0.5);
    // Onto the foot in one move, so the foot's timer starts with this frame.
    move(centreOf(foot) - ve::Vec2(0, 50));
    const double onFoot = now();
    frames(1);
    EXPECT_EQ(room()->getDropIcon(), nullptr);
    EXPECT_EQ(room()->getChildByTag(MedicalMediator::TAG_ARROW), nullptr);
    EXPECT_TRUE(isShown(drip("zhentoudonghua2_liaolishi")));
    up();
    // A foot step every 0.8 s: the second foot frame of each foot in turn, a still step, and the sixth
    // call ends the drip; the frames go once the stand has slid out, 0.6 s later.
    const struct {
        double after;
        bool foot21, foot22, foot11, foot12;
        int state;
    } footSteps[] = {
        {0.9, true, false, false, false, 2}, {1.7, false, true, false, false, 2}, {2.5, false, true, true, false, 2},
        {3.3, false, true, false, true, 2},  {4.1, false, true, false, true, 2},  {4.7, false, true, false, true, 2},
        {4.9, false, true, false, true, 0},  {5.5, false, false, false, false, 0},
    };
    for (const auto& f : footSteps) {
        runUntil(onFoot + f.after);
        SCOPED_TRACE(std::to_string(f.after) + " s after the pillow reached the foot");
        EXPECT_EQ(isShown(drip("jiaobudonghua2_1_liaolishi")), f.foot21);
        EXPECT_EQ(isShown(drip("jiaobudonghua2_2_liaolishi")), f.foot22);
        EXPECT_EQ(isShown(drip("jiaobudonghua1_1_liaolishi")), f.foot11);
        EXPECT_EQ(isShown(drip("jiaobudonghua1_2_liaolishi")), f.foot12);
        EXPECT_EQ(room()->getStateType(), f.state);
    }
    EXPECT_EQ(room()->getStateType(), 0);
    EXPECT_FALSE(isShown(nose));
    EXPECT_FALSE(isShown(scene("zawu/bitipao_zawu_liliaoshi")));
    EXPECT_FALSE(room()->isScheduled("updateSnot"));
    EXPECT_TRUE(isShown(scene("touming/kaixin_yanjian_liliaoshi")));
    seconds(1.2);
    EXPECT_TRUE(isShown(scene("touming/mouth/zhengchang_mouth_liliaoshi")));
    seconds(4);
    EXPECT_FALSE(room()->getDripNode()->isVisible());
    EXPECT_TRUE(isShown(tray("page3", "zhentou_liaolishi")));
    EXPECT_EQ(room()->getChildTouchMode(), 0);
    seconds(14);
    EXPECT_FALSE(isShown(nose));
}

TEST_F(DoctorRoomTest, AnotherOrderDripFirstThenMedicineThenTheMouthTwice) {
    // ---- the drip first: the runny nose is gone for the rest of the visit ----
    showPage(2);
    pickUp(tray("page3", "zhentou_liaolishi"));
    seconds(0.5);
    slideTo(centreOf(drip("jiaobudonghua2_1_liaolishi")) - ve::Vec2(0, 50), 10);
    up();
    seconds(5.0);
    EXPECT_EQ(room()->getStateType(), 0);
    EXPECT_FALSE(isShown(scene("zawu/biti_zawu_liliaoshi")));
    EXPECT_FALSE(isShown(scene("zawu/bitipao_zawu_liliaoshi")));
    seconds(3.5);  // the stand has gone and the hand faded: touches are taken again

    // ---- the medicine ----
    showPage(1);
    ve::Node* spoon = scene("gongju/yaoshui/shaozidonghua1_liliaoshi");
    tap(centreOf(tray("page2", "yaoshui_liliaoshi")));
    seconds(3.2);
    ASSERT_EQ(room()->getChildTouchMode(), 1);
    down(centreOf(spoon));
    // The mouth opens for the spoon 0.2 s after it is taken.
    seconds(0.3);
    slideTo(centreOf(scene("touming/mouth/heyao_mouth_liliaoshi")) + ve::Vec2(100, 0), 10);
    up();
    seconds(2.6);
    EXPECT_EQ(room()->getChildTouchMode(), 0);
    EXPECT_TRUE(isShown(tray("page2", "yaoshui_liliaoshi")));

    // ---- the mouth: scraper first, then the spray, the insects last ----
    openMouth();
    tapTutorialInsect();
    scrapeTongue();
    EXPECT_EQ(room()->getMouthTaskCount(), 1);
    // The scraper counts once in a phase, however often it is used.
    scrapeTongue();
    EXPECT_EQ(room()->getMouthTaskCount(), 1);
    sprayThroat(125);
    up();
    seconds(0.8);
    EXPECT_EQ(room()->getMouthTaskCount(), 2);
    // The last task comes within 2 s of the spray's end: the mouth must wait for its celebration.
    tapInsects(0.2);
    EXPECT_EQ(room()->getMouthTaskCount(), 6);
    EXPECT_EQ(room()->getStateType(), 1);
    // The last splat goes 1.5 s after its tap and starts the celebration; the mouth closes 2 s later.
    EXPECT_EQ(room()->getNumberOfRunningActionsByTag(MedicalMediator::TAG_CELEBRATION), 0u);
    seconds(1.5);
    EXPECT_GT(room()->getNumberOfRunningActionsByTag(MedicalMediator::TAG_CELEBRATION), 0u);
    seconds(3.0);
    EXPECT_EQ(room()->getStateType(), 0);
    EXPECT_FALSE(isShown(scene("zhangzui/mouth_zhangzui_liliaoshi")));
    EXPECT_EQ(particlesNamed(room()->getPlayerNode()), 5);

    // ---- and once more: the insects, the swelling and a whole coating come back ----
    openMouth();
    EXPECT_EQ(room()->getStateType(), 1);
    for (int tag = 1; tag <= 4; ++tag) EXPECT_NE(insect(tag), nullptr) << tag;
    EXPECT_TRUE(isShown(scene("zhangzui/hongzhong_zhangzui_liliaoshi")));
    EXPECT_NEAR(scene("zhangzui/hongzhong_zhangzui_liliaoshi")->getScale(), 1.4f, 1e-4f);
    // One wobble (action tag 15): the first phase's must not go on beside the new one.
    EXPECT_EQ(scene("zhangzui/hongzhong_zhangzui_liliaoshi")->getNumberOfRunningActionsByTag(15), 1u);
    EXPECT_TRUE(isShown(scene("zhangzui/shetai_zhangzui_liliaoshi")));
    EXPECT_EQ(coatingAlpha(130, 75), 255);
    EXPECT_FALSE(room()->isTongueScraped());
    EXPECT_EQ(room()->getMouthTaskCount(), 0);
    tapTutorialInsect();
    scrapeTongue();
    EXPECT_EQ(room()->getMouthTaskCount(), 1);
    // The nose never came back during all this.
    EXPECT_FALSE(isShown(scene("zawu/biti_zawu_liliaoshi")));
}

} // namespace
} // namespace doctor
