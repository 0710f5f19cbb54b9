// Around a room: the interlude card, the way back from the queen's salon, and the menu's refresh.
#include "ProbeRoom.h"
#include "support/GameTest.h"

#include "game/app/AnimeLayer.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/RoomTable.h"
#include "support/RoomProbe.h"
#include "game/services/GameData.h"

namespace scenes {
using support::GameTest;
namespace {

TEST_F(GameTest, CardDropsInBlocksTheRoomAndClosesOnceThenCuesTheRoom) {
    ProbeRoom* room = nullptr;
    int cues = 0;
    bool cardGoneAtCue = false;
    support::replaceRoomMediator(6, [&room]() -> ButtonMediator* { return room = ProbeRoom::create(); },
                                 [&](ButtonMediator* mediator) {
                                     ++cues;
                                     EXPECT_EQ(mediator, room);
                                     // The card has risen away; its layer goes right after the cue.
                                     ve::Node* card = AnimeLayer::animeLayer->getChildByTag(AnimeLayer::CARD_TAG);
                                     cardGoneAtCue = card->getPositionY() >= 512 + card->getContentSize().height - 1;
                                 });
    launchToSelection();
    chooseArea(4);
    ASSERT_NE(room, nullptr);
    AnimeLayer* layer = game()->getInterludeLayer();
    ASSERT_NE(layer, nullptr);
    ve::Node* card = layer->getChildByTag(AnimeLayer::CARD_TAG);
    ASSERT_NE(card, nullptr);
    runFor(0.5);
    // At rest where the scene file puts it, after dropping from one card height above.
    EXPECT_NEAR(card->getPositionY(), 512, 0.5f);

    // Anywhere else on the card: nothing, and the room never hears of it.
    const int presses = effectCount("buttonup.mp3");
    tap(ve::Vec2(384, 300));
    tap(ve::Vec2(60, 980));
    runFor(1.0);
    EXPECT_EQ(effectCount("buttonup.mp3"), presses);
    EXPECT_EQ(room->touchesOffered, 0);
    EXPECT_NE(game()->getInterludeLayer(), nullptr);

    // Twice quickly: one close.
    ve::Node* close = card->getChildByName(AnimeLayer::CLOSE_BUTTON);
    tapNode(close);
    runFor(0.1);
    tapNode(close);
    runFor(0.5);
    EXPECT_EQ(cues, 0);
    EXPECT_NE(game()->getInterludeLayer(), nullptr);
    runFor(0.5);
    EXPECT_EQ(effectCount("buttonup.mp3"), presses + 1);
    EXPECT_EQ(cues, 1);
    EXPECT_TRUE(cardGoneAtCue);
    EXPECT_EQ(game()->getInterludeLayer(), nullptr);
    EXPECT_EQ(AnimeLayer::animeLayer, nullptr);
    // Now the room gets its touches.
    tap(ve::Vec2(384, 300));
    EXPECT_EQ(room->touchesOffered, 1);
}

TEST_F(GameTest, ClosingTheDressUpCardAsksForAnInterstitialOthersDoNot) {
    launchToSelection();
    chooseArea(2);
    closeCard();
    EXPECT_EQ(host.count("showBaiduInterstitialAdJNI"), 0u);
    backKey();
    runFor(0.4);
    chooseArea(0);
    closeCard();
    EXPECT_EQ(host.count("showBaiduInterstitialAdJNI"), 1u);
}

TEST_F(GameTest, QueensSalonReturnsToTheRoomBeforeIt) {
    launchToSelection();
    chooseArea(0);
    closeCard();
    // As a room that leads on to the salon would.
    GameScene::setLoading(game(), 0, 0);
    runFor(0.3);
    ASSERT_EQ(roomsBuilt().back(), 0);
    EXPECT_EQ(GameScene::previousHouseIndex, 1);
    closeCard();
    backKey();
    runFor(0.3);
    EXPECT_EQ(roomsBuilt().back(), 1);

    // Entered from the selection, it goes back there; with no room before it, to the selection too.
    closeCard();
    backKey();
    runFor(0.3);
    chooseArea(1);
    closeCard();
    EXPECT_EQ(GameScene::previousHouseIndex, 4);
    GameScene::previousHouseIndex = 0;
    backKey();
    runFor(0.3);
    EXPECT_EQ(roomsBuilt(), (std::vector<int>{4, 1, 0, 1, 4, 0, 4}));
}

TEST_F(GameTest, RefreshRebuildsTheRoomKeepingTheRoomBeforeIt) {
    launchToSelection();
    chooseArea(0);
    closeCard();
    GameData* data = GameData::getInstance();
    data->setHairIndex(3);
    data->setDressIndex(2);
    openMenu();
    tapNode(MenuLayer::refreshMenuSprite);
    runFor(0.3);
    EXPECT_EQ(roomsBuilt(), (std::vector<int>{4, 1, 1}));
    EXPECT_EQ(GameScene::previousHouseIndex, 4);
    // The dress-up room starts over with no choices.
    EXPECT_EQ(data->getHairIndex(), 0);
    EXPECT_EQ(data->getDressIndex(), 0);
    EXPECT_NE(game()->getInterludeLayer(), nullptr);

    closeCard();
    backKey();
    runFor(0.3);
    chooseArea(2);
    closeCard();
    data->setHairIndex(3);
    openMenu();
    tapNode(MenuLayer::refreshMenuSprite);
    runFor(0.3);
    EXPECT_EQ(roomsBuilt().back(), 2);
    EXPECT_EQ(data->getHairIndex(), 3);
    EXPECT_EQ(GameScene::previousHouseIndex, 4);
}

} // namespace
} // namespace scenes
