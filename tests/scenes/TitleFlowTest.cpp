// The title scene as the player meets it: the start button's growth and press, the back key, and the
// title shown again from the selection.
#include "ProbeRoom.h"
#include "support/GameTest.h"

#include "engine/director/Director.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/app/GameScene.h"
#include "game/app/StartScene.h"
#include "game/mediator/GameOther.h"

namespace scenes {
using support::GameTest;
namespace {

StartScene* title(ve::Scene* scene) {
    return scene && !scene->getChildren().empty() ? dynamic_cast<StartScene*>(scene->getChildren().front()) : nullptr;
}

TEST_F(GameTest, StartButtonIgnoresTouchesWhileGrowingThenPressesOnce) {
    launch();
    runUntil(1.55);
    EXPECT_EQ(audio.currentMusic(), "start.mp3");
    runUntil(3.5);
    StartScene* start = title(runningScene());
    ASSERT_NE(start, nullptr);
    ve::Sprite* button = start->getStartButton();
    ASSERT_NE(button, nullptr);
    EXPECT_GT(button->getScale(), 0.1f);
    tapNode(button);
    runUntil(BUTTON_READY + 0.05);
    EXPECT_EQ(effectCount("buttonup.mp3"), 0);
    EXPECT_FLOAT_EQ(button->getScale(), GameOther::getWindowBigScale());
    // The first title after the logo leaves the banner alone.
    EXPECT_EQ(host.count("hideBaiduBannerJNI"), 0u);

    // Only the end point counts; touches during the press are ignored.
    down(ve::Vec2(40, 40));
    up(centreOf(button));
    runFor(0.2);
    tapNode(button);
    runFor(0.5);
    tapNode(button);
    runFor(1.0);
    EXPECT_EQ(effectCount("buttonup.mp3"), 1);
    EXPECT_EQ(runningLayerClass(), "GameScene");

    const auto scenes = events("scene");
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[2]["layer"], "GameScene");
    EXPECT_EQ(roomsBuilt(), std::vector<int>{4});
    EXPECT_EQ(audio.currentMusic(), "select.mp3");
}

TEST_F(GameTest, TitleInAWideWindowDrawsNothingBesideItsCanvas) {
    // 1024 x 768: the canvas is scaled by 0.75 to 576 x 768 and centred, leaving 224 points each side, through
    // which the girl and the fox slide in at 2.9 s.
    launch("1024x768");
    runUntil(2.9);
    ve::RecordingRenderer recorder;
    ve::Director::getInstance()->drawScene(recorder);
    int beside = 0;
    for (const ve::RecordingRenderer::Draw& draw : recorder.draws()) {
        const ve::Rect box = draw.bounds();
        if (box.getMinX() >= 224 - 0.5f && box.getMaxX() <= 800 + 0.5f) continue;
        ++beside;
        ASSERT_GE(draw.clipDepth, 1) << draw.fileName << " is drawn beside the canvas unclipped";
        EXPECT_NEAR(draw.clip.getMinX(), 224, 0.01f) << draw.fileName;
        EXPECT_NEAR(draw.clip.getMaxX(), 800, 0.01f) << draw.fileName;
        EXPECT_NEAR(draw.clip.getMinY(), 0, 0.01f) << draw.fileName;
        EXPECT_NEAR(draw.clip.getMaxY(), 768, 0.01f) << draw.fileName;
    }
    EXPECT_GT(beside, 0) << "nothing reached beyond the canvas at this moment";
}

TEST_F(GameTest, TitleShowsItsAnimationCentredAndQueuesTheIdleLoop) {
    launch("640x960");
    runUntil(1.7);
    StartScene* start = title(runningScene());
    ASSERT_NE(start, nullptr);
    ve::Node* holder = start->getAnimationHolder();
    EXPECT_FLOAT_EQ(holder->getScaleX(), 640.0f / 768);
    EXPECT_FLOAT_EQ(holder->getScaleY(), 640.0f / 768);
    EXPECT_EQ(holder->getPosition(), ve::Vec2(320, 480));
    ve::SkeletonAnimation* animation = start->getTitleAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getParent(), holder);
    ASSERT_NE(animation->getCurrent(0), nullptr);
    EXPECT_EQ(animation->getCurrent(0)->animationName, "kaichang");
    EXPECT_FALSE(animation->getCurrent(0)->loop);
    // The idle loop follows the opening by itself.
    runUntil(1.6 + animation->getCurrent(0)->duration + 0.1);
    ASSERT_NE(animation->getCurrent(0), nullptr);
    EXPECT_EQ(animation->getCurrent(0)->animationName, "daiji");
    EXPECT_TRUE(animation->getCurrent(0)->loop);
    EXPECT_EQ(events("log", "text", "start kaichang animation").size(), 2u);
}

TEST_F(GameTest, BackKeyGoesFromTheSelectionToTheTitleWhichOnlyAsksForTheLeavePrompt) {
    launchToSelection();
    const std::size_t hidesBefore = host.count("hideBaiduBannerJNI");
    backKey();
    runFor(0.1);
    ASSERT_EQ(runningLayerClass(), "StartScene");
    // Shown again after the selection: the banner goes.
    EXPECT_EQ(host.count("hideBaiduBannerJNI"), hidesBefore + 1);
    EXPECT_EQ(audio.currentMusic(), "start.mp3");

    backKey();
    runFor(1.0);
    EXPECT_EQ(host.count("showMessage"), 1u);
    EXPECT_EQ(runningLayerClass(), "StartScene");
    EXPECT_EQ(events("scene").size(), 4u);
}

} // namespace
} // namespace scenes
