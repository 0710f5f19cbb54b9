// The room around its stages: where the fox is when it appears, touches refused while the fire group
// slides and its slots blink, the photo of the room, and the menu, the photo panel and a trip to the
// background in the middle of every stage leaving a room that can still be finished.
#include "FoxRoomFixture.h"
#include "engine/director/Director.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/scene/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/rooms/fox/FoxMediator.h"
#include "game/app/PrintScreenManager.h"

namespace fox_room {
namespace {

// The picture's pixel at window point (x, y) (origin bottom left).
const std::uint8_t* pixelAt(const ve::Image& image, int x, int y) {
    return image.getData() + (std::size_t(image.getHeight() - 1 - y) * std::size_t(image.getWidth()) + std::size_t(x)) * 4;
}

} // namespace

TEST_F(FoxRoomTest, TheFoxShowsAtTheCentreForItsFirstFrameThenLiesInItsPlace) {
    toTheCard();
    if (HasFatalFailure()) return;
    runFor(0.6);
    press(centreOf(find("chahao_chahua_velmora")));
    // Until the card has gone there is no fox and no tool in view.
    ASSERT_TRUE(waitUntil([this] { return fox() != nullptr; }, 2, "the fox"));
    EXPECT_NEAR(fox()->getPositionX(), 384, 0.01);
    EXPECT_NEAR(fox()->getPositionY(), 512, 0.01);
    EXPECT_FLOAT_EQ(fox()->getScale(), 1);
    frames(1);
    EXPECT_NEAR(fox()->getPositionX(), 59, 0.01);
    EXPECT_NEAR(fox()->getPositionY(), 159, 0.01);
    frames(1);
    EXPECT_EQ(track(0), "qishen");
    EXPECT_LT(ui("saojixue")->getPositionX(), -599);
    // The broom slides in a second after the fox has got up.
    ASSERT_TRUE(waitUntil([this] { return track(0).empty(); }, 3, "the fox up"));
    EXPECT_EQ(track(1), "shenshangyouxuechixu");
    runFor(0.9);
    EXPECT_LT(ui("saojixue")->getPositionX(), -599);
    runFor(1.2);
    EXPECT_NEAR(ui("saojixue")->getPositionX(), 0, 0.01);
}

TEST_F(FoxRoomTest, NoToolIsPickedUpWhileTheFireGroupSlidesInAndItsSlotsBlink) {
    enterFoxRoom();
    if (HasFatalFailure()) return;
    sweepSnow();
    if (HasFatalFailure()) return;
    cutRopes(false);
    if (HasFatalFailure()) return;
    const double arrived = now();
    ve::Node* pile = ui("muchai_dongwu");
    // The slide lasts 1 s and the blinking 1.8 s after it.
    for (double at : {0.1, 0.8, 1.4, 2.3}) {
        SCOPED_TRACE(at);
        runFor(arrived + at - now());
        EXPECT_EQ(foxRoom()->getChildTouchMode(), 1);
        const ve::Vec2 p = centreOf(pile);
        down(p);
        runFor(0.35);
        slide(p, p + ve::Vec2(60, 60), 3);
        EXPECT_EQ(foxRoom()->getDropIcon(), nullptr);
        EXPECT_EQ(foxRoom()->getDropTargetNode(), nullptr);
        EXPECT_TRUE(pile->isVisible());
        up(p + ve::Vec2(60, 60));
        frames(1);
    }
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getChildTouchMode() == 0; }, 1, "the slots blinked"));
    EXPECT_NEAR(now() - arrived, 2.8, 3 * FRAME);
    pickUp(pile);
    EXPECT_NE(foxRoom()->getDropIcon(), nullptr);
    up(centreOf(pile));
}

TEST_F(FoxRoomTest, ThePhotoShowsTheFoxAndTheRoomsTools) {
    enterFoxRoom();
    if (HasFatalFailure()) return;
    ASSERT_EQ(GameMain::gameMainInstance->getPhotoNode(), fox());
    ve::Node* panel = openPhotoPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(foxRoom()->isVisible()) << "the room's controls stay in the picture";
    ve::RenderTexture* capture = PrintScreenManager::getInstance()->getCaptureTexture();
    ASSERT_NE(capture, nullptr);
    std::unique_ptr<ve::Image> picture(capture->newImage());
    ASSERT_NE(picture, nullptr);
    // The fox's orange body below the snow on its back, and the broom's straw.
    struct Spot {
        const char* what;
        int x, y;
        std::uint8_t r, g, b;
    };
    const Spot spots[] = {{"fox", 309, 259, 0xf0, 0x8a, 0x3c}, {"broom", 400, 590, 0xe8, 0xc0, 0x60}};
    for (const Spot& s : spots) {
        const std::uint8_t* px = pixelAt(*picture, s.x, s.y);
        EXPECT_NEAR(px[0], s.r, 40) << s.what;
        EXPECT_NEAR(px[1], s.g, 40) << s.what;
        EXPECT_NEAR(px[2], s.b, 40) << s.what;
    }
    closePhotoPanel();
    EXPECT_TRUE(foxRoom()->isVisible());
}

TEST_F(FoxRoomTest, MenuPhotoPanelAndBackgroundInEveryStageLeaveARoomThatCanBeFinished) {
    enterFoxRoom();
    if (HasFatalFailure()) return;
    auto interrupt = [this](const char* when) {
        SCOPED_TRACE(when);
        ve::Node* panel = openPhotoPanel();
        ASSERT_NE(panel, nullptr);
        runFor(0.3);
        closePhotoPanel();
        visitBackground(0.5);
        EXPECT_TRUE(foxRoom()->isVisible());
        EXPECT_EQ(foxRoom()->getDropIcon(), nullptr);
    };
    interrupt("the broom");
    sweepSnow();
    if (HasFatalFailure()) return;
    interrupt("the scissors");
    cutRopes(false);
    if (HasFatalFailure()) return;
    interrupt("the slots blinking");
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->getChildTouchMode() == 0; }, 4, "the slots blinked"));
    layLogs();
    if (HasFatalFailure()) return;
    interrupt("the stones");
    strikeStones();
    if (HasFatalFailure()) return;
    interrupt("the dryer");
    dryFox();
    if (HasFatalFailure()) return;
    interrupt("the feeding");
    press(centreOf(ui("weishi")->getChildByName("reshuihu_dongwu")));
    interrupt("a pour");
    ASSERT_TRUE(waitUntil([this] { return !foxRoom()->isPouring(); }, 6, "the water pour"));
    press(centreOf(ui("weishi")->getChildByName("naifen_dongwu")));
    ASSERT_TRUE(waitUntil([this] { return foxRoom()->isMilkReady() && !foxRoom()->isPouring(); }, 6, "the milk"));
    feedFox();
    if (HasFatalFailure()) return;
    interrupt("the end");
    EXPECT_EQ(track(11), "xiaochixu");
}

} // namespace fox_room
