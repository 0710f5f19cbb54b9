// Leaving the dress-up room and coming back: the girl wears the same look whichever way the child left
// (back key, the menu's back button, home and the title, the photo panel), the starting hair and dress
// hidden exactly when a choice replaced them; the menu's restart clears the look. The room's
// running-instance pointer follows the room on and off the stage.
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/RoomTable.h"
#include "game/app/StartScene.h"
#include "game/mediator/ListIconMediator.h"
#include "game/rooms/dressup/DressUpMediator.h"
#include "game/services/GameData.h"
#include "game/app/PrintScreen.h"
#include "room_dressup/DressUpRoomFixture.h"

namespace dressup {
namespace {

class DressUpReturnTest : public DressUpRoomTest {
protected:
    // Chooses items by touch: hair and dress item numbers, -1 leaves the category alone.
    void dress(int hair, int dressItem, int necklace, int zhuangshi) {
        const int items[] = {hair, dressItem, necklace, zhuangshi};
        for (int c = 0; c < 4; ++c) {
            if (items[c] < 0) continue;
            openCategory(c);
            tapItem(items[c]);
            runFor(1.0);
        }
        tapOutside();
        runFor(0.3);
    }

    enum class Way { BACK_KEY, BACK_BUTTON, HOME, PHOTO_PANEL };

    // Leaves the room the given way and comes back into it by touches.
    void leaveAndReturn(Way way) {
        switch (way) {
        case Way::BACK_KEY:
            backKey();
            runFor(0.6);
            break;
        case Way::BACK_BUTTON:
            ASSERT_NE(MenuLayer::leftMenuSprite, nullptr);
            tapNode(MenuLayer::leftMenuSprite);
            runFor(0.6);
            break;
        case Way::HOME: {
            openMenu();
            tapNode(MenuLayer::homeMenuSprite);
            runFor(4.2);
            auto* title = dynamic_cast<StartScene*>(ve::Director::getInstance()->getRunningScene()->getChildren().front());
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(dressUp(), nullptr);
            tapNode(title->getStartButton());
            runFor(1.5);
            break;
        }
        case Way::PHOTO_PANEL: {
            openMenu();
            tapNode(MenuLayer::photoMenuSprite);
            runFor(0.5);
            ASSERT_NE(panel(), nullptr);
            EXPECT_FALSE(dressUp()->isVisible());
            tapNode(panel()->getCloseButton());
            runFor(0.5);
            EXPECT_TRUE(dressUp()->isVisible());
            return;
        }
        }
        ASSERT_EQ(GameScene::_houseIndex, 4);
        EXPECT_EQ(dressUp(), nullptr);
        EXPECT_FALSE(RoomTable::isRunning(Room::DressUp));
        enterFromSelection();
        runFor(1.6);
    }
};

TEST_F(DressUpReturnTest, TheSameLookAfterEveryWayOutAndBackIn) {
    // Table: how the child leaves, what she chose (hair, dress, necklace, decoration items; -1 none),
    // and the pictures the girl shows on return.
    struct Case {
        Way way;
        int hair, dressItem, necklace, zhuangshi;
        std::string hairPicture, dressPicture, necklacePicture, earringPicture, zhuangshiPicture;
    } cases[] = {
        {Way::BACK_KEY, 2, -1, -1, -1, "hair3_dressup.png", "touming.png", "touming.png", "touming.png", "touming.png"},
        {Way::BACK_BUTTON, -1, 4, 6, -1, "touming.png", "dress5_dressup.png", "necklace6_dressup.png",
         "earring6_dressup.png", "touming.png"},
        {Way::HOME, 0, 1, -1, 3, "hair1_dressup.png", "dress2_dressup.png", "touming.png", "touming.png",
         "zhuangshi3_dressup.png"},
        {Way::PHOTO_PANEL, 9, 9, 10, 6, "hair10_dressup.png", "dress10_dressup.png", "necklace10_dressup.png",
         "earring10_dressup.png", "zhuangshi6_dressup.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.way));
        TearDown();
        SetUp();
        enterDressUp();
        runFor(1.6);
        dress(c.hair, c.dressItem, c.necklace, c.zhuangshi);
        // Told apart by the trace's room events, not by address: the normal allocator may hand a new
        // room the old one's.
        const std::size_t built = roomsBuilt().size();
        leaveAndReturn(c.way);
        ASSERT_NE(dressUp(), nullptr);
        EXPECT_TRUE(RoomTable::isRunning(Room::DressUp));
        EXPECT_EQ(roomsBuiltSince(built), c.way == Way::PHOTO_PANEL ? std::vector<int>{} : (std::vector<int>{4, 1}))
            << "the photo panel keeps the room; every other way builds the selection and then the room again";
        EXPECT_EQ(pictureOf(girlPart("hair_dressup")), c.hairPicture);
        EXPECT_EQ(pictureOf(girlPart("_hair_dressup")),
                  c.hair < 0 ? "touming.png" : "hair" + std::to_string(c.hair + 1) + "_dressup2.png");
        EXPECT_EQ(pictureOf(girlPart("dress_dressup")), c.dressPicture);
        EXPECT_EQ(pictureOf(girlPart("necklace_dressup")), c.necklacePicture);
        EXPECT_EQ(pictureOf(girlPart("earring_dressup")), c.earringPicture);
        EXPECT_EQ(pictureOf(girlPart("zhuangshi_dressup")), c.zhuangshiPicture);
        // The starting pieces show exactly where no choice replaced them.
        EXPECT_EQ(isShown(girlPart("chushihair_dressup")), c.hair < 0);
        EXPECT_EQ(isShown(girlPart("_chushihair_dressup")), c.hair < 0);
        EXPECT_EQ(isShown(girlPart("chushidress_dressup")), c.dressItem < 0);
        // The look comes back silently, and the room plays on.
        EXPECT_FALSE(dressUp()->isRackShown());
        openCategory(0);
        EXPECT_TRUE(dressUp()->isRackShown());
        EXPECT_NE(list(), nullptr);
    }
}

TEST_F(DressUpReturnTest, TouchesOnThePhotoPanelNeverReachTheRoomHiddenBehindIt) {
    enterDressUp();
    runFor(1.6);
    openCategory(1);
    tapItem(3);
    runFor(1.0);
    openMenu();
    tapNode(MenuLayer::photoMenuSprite);
    runFor(0.5);
    ASSERT_NE(panel(), nullptr);
    // The panel's card lies over the buttons and the rack; only its own buttons answer.
    const double t = now();
    tapNode(button(0));
    tapNode(item(5)->getPicture());
    tapOutside();
    runFor(0.5);
    EXPECT_EQ(soundFilesSince(t), std::vector<std::string>{});
    EXPECT_EQ(DropMediator::_curListType, 2);
    EXPECT_EQ(GameData::getInstance()->getDressIndex(), 4);
    EXPECT_TRUE(dressUp()->isRackShown());
    tapNode(panel()->getCloseButton());
    runFor(0.5);
    EXPECT_TRUE(dressUp()->isVisible());
    tapNode(button(0));
    EXPECT_EQ(DropMediator::_curListType, 0);
}

TEST_F(DressUpReturnTest, TheMenusRestartClearsTheLook) {
    enterDressUp();
    runFor(1.6);
    dress(4, 4, 4, 4);
    openMenu();
    tapNode(MenuLayer::refreshMenuSprite);
    runFor(0.6);
    ASSERT_EQ(GameScene::_houseIndex, 1);
    GameData* data = GameData::getInstance();
    EXPECT_EQ(data->getHairIndex(), 0);
    EXPECT_EQ(data->getDressIndex(), 0);
    EXPECT_EQ(data->getNecklaceIndex(), 0);
    EXPECT_EQ(data->getEarringIndex(), 0);
    EXPECT_EQ(data->getZhuangshiIndex(), 0);
    for (const char* part : {"hair_dressup", "_hair_dressup", "dress_dressup", "necklace_dressup", "earring_dressup",
                             "zhuangshi_dressup"})
        EXPECT_EQ(pictureOf(girlPart(part)), "touming.png") << part;
    EXPECT_TRUE(isShown(girlPart("chushihair_dressup")));
    EXPECT_TRUE(isShown(girlPart("chushidress_dressup")));
}

TEST_F(DressUpReturnTest, TheEarringsChosenInTheQueensSalonComeAlong) {
    // The two rooms share the earring choice; the dress-up girl wears it without a necklace.
    enterDressUp();
    runFor(1.6);
    GameData::getInstance()->setEarringIndex(7);
    backKey();
    runFor(0.6);
    enterFromSelection();
    EXPECT_EQ(pictureOf(girlPart("earring_dressup")), "earring7_dressup.png");
    EXPECT_EQ(pictureOf(girlPart("necklace_dressup")), "touming.png");
}

} // namespace
} // namespace dressup
