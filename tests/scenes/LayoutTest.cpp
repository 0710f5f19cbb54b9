// What the scripts do not show by themselves: where the menu and the photo panel put their buttons in
// windows of other shapes, the menu's lock and close request, and what each room's build hands its
// mediator.
#include "ProbeRoom.h"
#include "support/GameTest.h"

#include "engine/render/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/RoomTable.h"
#include "support/RoomProbe.h"
#include "game/app/SelectScene.h"
#include "game/services/GameEffectLayer.h"
#include "game/app/PrintScreen.h"

namespace scenes {
using support::GameTest;
namespace {

// Plays the real game in different window shapes and compares where things ended up with places
// worked out again from the window's size. The sprites are read through the static pointers of
// MenuLayer and the rooms through GameMain::gameMainInstance, so each check first needs a room
// built by chooseArea or GameScene::setLoading. One test swaps in a ProbeRoom to count the touches
// that get past the menu. Another goes from room to room in one run and compares what each build
// leaves in those statics.
struct WindowCase {
    const char* size;
    float w, h;
};
const WindowCase kWindows[] = {{"640x960", 640, 960}, {"720x1280", 720, 1280}};

TEST_F(GameTest, MenuSitsInTheTopCornersBelowTheBannerInAnyWindow) {
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.size);
        launchToSelection(c.size);
        chooseArea(2);
        // The smaller ratio wins, so pictures keep their shape: 640x960 gives min(0.833, 0.9375) =
        // 0.833, and 720x1280 gives min(0.9375, 1.25) = 0.9375.
        const float s = std::min(c.w / 768, c.h / 1024);
        ve::Node* menu = game()->getMenuLayer();
        // The drop follows the height alone: -112.5 at 960 and -150 at 1280. The button positions
        // below are checked apart from this shift.
        EXPECT_FLOAT_EQ(menu->getPositionY(), -120 * c.h / 1024);
        ve::Sprite* toggle = MenuLayer::XMenuSprite;
        ve::Sprite* back = MenuLayer::leftMenuSprite;
        ASSERT_NE(toggle, nullptr);
        ASSERT_NE(back, nullptr);
        EXPECT_FLOAT_EQ(toggle->getScale(), s);
        const ve::Size t = toggle->getContentSize(), b = back->getContentSize();
        // Positions are those of the sprites' middles, hence the half sizes. The left margin stays
        // 10 points in any window, while the top margin follows the height: 9.375 points at 960,
        // 12.5 at 1280.
        EXPECT_FLOAT_EQ(toggle->getPositionX(), 0.5f * t.width * s + 10);
        EXPECT_FLOAT_EQ(toggle->getPositionY(), c.h - 0.5f * t.height * s - 10 * c.h / 1024);
        // The back button's left edge lies at 670 times the scale, about 558 in the 640 window and
        // 628 in the 720 one.
        EXPECT_FLOAT_EQ(back->getPositionX(), 0.5f * b.width * s + 670 * s);
        EXPECT_FLOAT_EQ(back->getPositionY(), c.h - 0.5f * b.height * s - 10 * c.h / 1024);
        EXPECT_FALSE(back->isFlippedX());
        // The open and fold pictures take turns in one place, so swapping them must not move the
        // button.
        EXPECT_EQ(MenuLayer::_XMenuSprite->getPosition(), toggle->getPosition());
        // The next size needs a game of its own, so the fixture is torn down and set up by hand.
        // After the last size this leaves a fresh fixture for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(GameTest, DressUpBackButtonIsMirroredAndTheFigureCanOpenItsEyes) {
    launchToSelection();
    chooseArea(0);
    ASSERT_NE(MenuLayer::leftMenuSprite, nullptr);
    EXPECT_TRUE(MenuLayer::leftMenuSprite->isFlippedX());
    ve::Node* eyes = GameMain::gameMainInstance->getMainNode()->getChildByName("biyan_mask");
    ASSERT_NE(eyes, nullptr);
    // Shown first, so that finding it hidden afterwards can only be the work of the call.
    eyes->setVisible(true);
    GameMain::gameMainInstance->Renwuzhengyan();
    EXPECT_FALSE(eyes->isVisible());
}

TEST_F(GameTest, LockedMenuLetsTouchesThroughAndAnOpenMenuFoldsOnATouchElsewhere) {
    ProbeRoom* room = nullptr;
    // Must come before chooseArea, which builds the room; the lambda then fills `room` through its
    // reference.
    support::replaceRoomMediator(2, [&room]() -> ButtonMediator* { return room = ProbeRoom::create(); });
    launchToSelection();
    chooseArea(2);
    closeCard();
    MenuLayer* menu = game()->getMenuLayer();
    menu->_isMenuLocked = true;
    tapNode(MenuLayer::XMenuSprite);
    runFor(0.2);
    EXPECT_FALSE(menu->isMenuOpen());
    // The tap on the locked toggle has to arrive at the room exactly once, not vanish in the menu.
    EXPECT_EQ(room->touchesOffered, 1);
    menu->_isMenuLocked = false;
    openMenu();
    EXPECT_TRUE(menu->isMenuOpen());
    // Counted after openMenu, because opening plays the same sound.
    const int presses = effectCount("buttonup.mp3");
    // Nothing of the room's there: the room hands the touch on to the menu as a close request.
    tap(ve::Vec2(384, 500));
    runFor(0.3);
    EXPECT_FALSE(menu->isMenuOpen());
    EXPECT_EQ(MenuLayer::homeMenuSprite, nullptr);
    // That fold is silent.
    EXPECT_EQ(effectCount("buttonup.mp3"), presses);
}

TEST_F(GameTest, EachRoomBuildHandsItsMediatorItsPagesAndNodesAndAFreshEffectLayer) {
    // Pairs of house and page count. House 4, the selection, comes last and takes the other branch
    // below.
    const std::pair<int, int> pages[] = {{0, 3}, {1, 1}, {2, 3}, {5, 1}, {6, 1}, {4, 1}};
    launchToSelection();
    // The selection's own effect layer is the first one to differ from.
    GameEffectLayer* previous = GameEffectLayer::_s_instance;
    for (auto [house, count] : pages) {
        SCOPED_TRACE(house);
        // Builds the house directly, without taps or an interlude card to close.
        GameScene::setLoading(game(), house, 0);
        runFor(0.3);
        ASSERT_EQ(roomsBuilt().back(), house);
        auto* mediator = dynamic_cast<ButtonMediator*>(game()->getChildByTag(GameScene::TAG_MEDIATOR));
        ASSERT_NE(mediator, nullptr);
        EXPECT_EQ(mediator->getPageMaxNum(), count);
        GameMain* main = GameMain::gameMainInstance;
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->getMediator(), mediator);
        if (house == 4) {
            // The selection has no main node; its mediator hands out the root of the areas
            // instead.
            EXPECT_EQ(main->getMainNode(), nullptr);
            EXPECT_NE(dynamic_cast<SelectScene*>(mediator), nullptr);
            EXPECT_EQ(mediator->getReaderUINode(), static_cast<SelectScene*>(mediator)->getAreaRoot());
        } else {
            EXPECT_EQ(mediator->getPlayerNode(), main->getMainNode());
        }
        GameEffectLayer* effects = GameEffectLayer::_s_instance;
        EXPECT_EQ(game()->getChildByTag(GameScene::TAG_EFFECTS), effects);
        EXPECT_NE(effects, previous);
        previous = effects;
    }
}

TEST_F(GameTest, PhotoPanelFramesThePictureOnACardWithItsButtonsInTheCorners) {
    launchToSelection("640x960");
    openMenu();
    tapNode(MenuLayer::photoMenuSprite);
    PrintScreen* panel = nullptr;
    for (ve::Node* child : runningScene()->getChildren())
        if (auto* p = dynamic_cast<PrintScreen*>(child)) panel = p;
    ASSERT_NE(panel, nullptr);
    const float w = 640, h = 960;
    auto* background = dynamic_cast<ve::Sprite*>(panel->getChildren()[0]);
    auto* card = dynamic_cast<ve::Sprite*>(panel->getChildren()[1]);
    ASSERT_NE(background, nullptr);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(background->getPictureName(), "print_bg.png");
    // The background is stretched to the window on each axis separately, and these two factors
    // also scale the panel's margins.
    const float bx = w / background->getContentSize().width, by = h / background->getContentSize().height;
    EXPECT_FLOAT_EQ(background->getScaleX(), bx);
    EXPECT_FLOAT_EQ(background->getScaleY(), by);
    EXPECT_EQ(card->getPictureName(), "print_white.png");
    // The expected scale is itself a length in points, the window less 60 background units, which
    // gives a card of that size from a picture one point square.
    EXPECT_FLOAT_EQ(card->getScaleX(), w - 60 * bx);
    EXPECT_FLOAT_EQ(card->getScaleY(), h - 60 * by);
    auto* picture = dynamic_cast<ve::RenderTexture*>(panel->getChildren()[2]);
    ASSERT_NE(picture, nullptr);
    // Raised 25 background units above the middle, away from the two lower buttons.
    EXPECT_EQ(picture->getPosition(), ve::Vec2(w / 2, h / 2 + 25 * by));
    EXPECT_FLOAT_EQ(picture->getScale(), 0.85f);
    EXPECT_EQ(panel->getCloseButton()->getPosition(), ve::Vec2(w - 30 * bx, h - 30 * by));
    EXPECT_EQ(panel->getEmailButton()->getPosition(), ve::Vec2(60 * bx, 45 * by));
    // Anchored by its lower left corner, and the photos button by its lower right, so both keep
    // the same distance from their side whatever their widths.
    EXPECT_EQ(panel->getEmailButton()->getAnchorPoint(), ve::Vec2(0, 0));
    EXPECT_EQ(panel->getPhotosButton()->getPosition(), ve::Vec2(w - 60 * bx, 45 * by));
    EXPECT_EQ(panel->getPhotosButton()->getAnchorPoint(), ve::Vec2(1, 0));
    // Above everything, banner hidden while it shows; the selection's own layer is never hidden.
    EXPECT_EQ(runningScene()->getChildren().back(), panel);
    // The count runs from launch, so earlier hides may be in it; hence at least one.
    EXPECT_GE(events("host", "method", "hideBaiduBannerJNI").size(), 1u);
    EXPECT_TRUE(game()->getChildByTag(GameScene::TAG_MEDIATOR)->isVisible());
}

} // namespace
} // namespace scenes
