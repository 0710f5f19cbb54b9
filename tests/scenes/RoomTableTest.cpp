// A room is one record in the table of rooms: a probe room added there (house 3, which no flow of the
// game reaches) opens with everything its record names, and the table's built-in records come back.
#include "ProbeRoom.h"
#include "support/GameTest.h"

#include "engine/scene/Sprite.h"
#include "game/app/AnimeLayer.h"
#include "game/app/GameBGLayer.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/RoomTable.h"

namespace scenes {
using support::GameTest;
namespace {

std::string pictureOf(ve::Node* node) {
    auto* sprite = dynamic_cast<ve::Sprite*>(node);
    return sprite ? sprite->getPictureName() : "";
}

TEST_F(GameTest, ARoomAddedAsOneRecordOpensWithWhatItsRecordNames) {
    ProbeRoom* room = nullptr;
    ButtonMediator* cued = nullptr;
    int restarts = 0;
    RoomRecord probe;
    probe.room = Room(3);
    probe.music = "fox.mp3";
    probe.pageMax = 2;
    probe.dressUpFlag = true;
    probe.backdropFile = "bg_yueqi.csb";
    probe.interludeCard = "chahua2_velmora";
    probe.mainSceneFile = "liliaoshi.csb";
    probe.mainScaleMode = 0;
    int created = 0;
    probe.create = [&room, &created]() -> ButtonMediator* {
        ++created;
        return room = ProbeRoom::create();
    };
    probe.afterInterlude = [&cued](ButtonMediator* mediator) { cued = mediator; };
    probe.isRunning = [&room] { return room && room->isRunning(); };
    probe.flippedBackButton = true;
    probe.clearOnRestart = [&restarts] { ++restarts; };
    RoomTable::setRecord(probe);

    launchToSelection();
    GameScene::setLoading(GameScene::gameScene, 3, 0);
    ASSERT_TRUE(waitUntil([this] { return builtHouse() == 3; }, 1.0, "the probe room"));
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(roomsBuilt().back(), 3);
    EXPECT_EQ(events("audio", "op", "playMusic").back().value("file", ""), "fox.mp3");
    EXPECT_EQ(room->getPageMaxNum(), 2);
    EXPECT_EQ(game()->getChildByTag(1111), room);
    EXPECT_TRUE(RoomTable::isRunning(Room(3)));

    ve::Node* backdrop = game()->getBackdropLayer()->getChildByTag(1);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(pictureOf(backdrop->getChildByName("bg")), "bg_yueqi_bj.png");
    // The main scene file, fitted inside the window (768 x 1024 points: scale 1 either way), handed to
    // the room as its player node.
    ASSERT_NE(GameMain::gameMainInstance, nullptr);
    ve::Node* main = GameMain::gameMainInstance->getMainNode();
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main->getChildByName("shenti_liliaoshi"), nullptr);
    EXPECT_EQ(room->getPlayerNode(), main);

    // The card shows the record's picture and no other.
    ve::Node* card = game()->getInterludeLayer()->getChildByTag(AnimeLayer::CARD_TAG);
    ASSERT_NE(card, nullptr);
    for (int k = 1; k <= 5; ++k) {
        ve::Node* picture = card->getChildByName("chahua" + std::to_string(k) + "_velmora");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->isVisible(), k == 2) << "card picture " << k;
    }
    EXPECT_TRUE(game()->getDressUpFlag());
    EXPECT_TRUE(game()->getBackButtonFlag());
    ASSERT_NE(MenuLayer::leftMenuSprite, nullptr);
    EXPECT_TRUE(MenuLayer::leftMenuSprite->isFlippedX());

    closeCard();
    EXPECT_EQ(cued, room);
    EXPECT_EQ(host.count("showBaiduInterstitialAdJNI"), 0u);

    // The menu's restart clears what the record says and builds the same room again.
    openMenu();
    const std::size_t built = roomsBuilt().size();
    tapNode(MenuLayer::refreshMenuSprite);
    runFor(0.3);
    EXPECT_EQ(restarts, 1);
    // A second room made and built, counted rather than told by address (the new one may reuse the old's).
    EXPECT_EQ(created, 2);
    EXPECT_EQ(roomsBuiltSince(built), std::vector<int>{3});

    // Back to the selection; the probe is gone from the table once the built-in records are restored.
    closeCard();
    backKey();
    runFor(0.3);
    EXPECT_EQ(roomsBuilt().back(), 4);
    RoomTable::restoreBuiltIn();
    EXPECT_EQ(RoomTable::record(3).music, nullptr);
    EXPECT_EQ(RoomTable::record(3).backdropFile, nullptr);
    EXPECT_FALSE(RoomTable::isRunning(Room(3)));
}

} // namespace
} // namespace scenes
