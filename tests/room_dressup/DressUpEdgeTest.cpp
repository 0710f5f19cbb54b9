// The dress-up room's edge cases: taps while the rack or the list moves, the same button twice, the rack
// sent away, necklace 0, the reward locks, and two mends (a button tapped while still flying in, the
// rack on a window wider than the reference canvas).
#include "game/mediator/ListIconMediator.h"
#include "game/mediator/ListMediator.h"
#include "game/rooms/dressup/DressUpMediator.h"
#include "game/services/GameData.h"
#include "room_dressup/DressUpRoomFixture.h"

namespace dressup {
namespace {

using Files = std::vector<std::string>;

TEST_F(DressUpRoomTest, TheSameButtonAgainRebuildsTheListInPlaceWithItsHint) {
    enterDressUp();
    runFor(1.6);
    openCategory(0);
    const ListMediator* first = list();
    const float rackX = dressUp()->getRackNode()->getPositionX();
    const double t = now();
    tapNode(button(0));
    EXPECT_EQ(soundFilesSince(t), Files{"jump.mp3"});
    ASSERT_NE(list(), nullptr);
    EXPECT_NE(list(), first);
    EXPECT_EQ(dressUp()->getListArea()->getChildren().size(), 1u);
    // The rack does not move; the new list plays its hint again.
    EXPECT_EQ(dressUp()->getRackNode()->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(dressUp()->getRackNode()->getPositionX(), rackX);
    EXPECT_FALSE(list()->getTableView()->getIsScrolling());
    runFor(0.1);
    EXPECT_GT(list()->getTableView()->getContainer()->getNumberOfRunningActions(), 0u);
    // Another category while the rack is in swaps the list, the rack staying put.
    runFor(0.5);
    tapNode(button(3));
    EXPECT_EQ(DropMediator::_curListType, 5);
    EXPECT_EQ(list()->numberOfCellsInTableView(nullptr), 7);
    EXPECT_TRUE(dressUp()->isRackShown());
    EXPECT_EQ(dressUp()->getRackNode()->getNumberOfRunningActions(), 0u);
}

TEST_F(DressUpRoomTest, TapsWhileTheRackOrTheListMovesAreIgnored) {
    enterDressUp();
    runFor(1.6);
    // Table: how long after opening the hair list another button is tapped, and whether it counts.
    struct Case {
        double after;
        bool counts;
    } cases[] = {{0.1, false}, {0.3, false}, {0.5, false}, {0.6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        tapOutside();
        runFor(0.5);
        ASSERT_FALSE(dressUp()->isRackShown());
        tapNode(button(0));
        runFor(c.after);
        const double t = now();
        tapNode(button(1));
        EXPECT_EQ(soundFilesSince(t).size(), c.counts ? 1u : 0u);
        EXPECT_EQ(DropMediator::_curListType, c.counts ? 2 : 0);
        runFor(0.6);
    }
    // Sending the rack away is ignored too while it still slides in.
    tapOutside();
    runFor(0.5);
    tapNode(button(0));
    runFor(0.1);
    tapOutside();
    EXPECT_TRUE(dressUp()->isRackShown());
}

TEST_F(DressUpRoomTest, ATapOutsideTheRackAndTheButtonsSendsTheRackAwayWithItsList) {
    enterDressUp();
    runFor(1.6);
    openCategory(1);
    tapItem(2);
    runFor(1.0);
    // The girl, the carpet and the empty bar beside the buttons are all outside.
    for (const ve::Vec2& p : {ve::Vec2(300, 60), ve::Vec2(300, 500), ve::Vec2(65, 140)}) {
        SCOPED_TRACE(p.x);
        ASSERT_TRUE(dressUp()->isRackShown());
        const double t = now();
        tap(p);
        EXPECT_FALSE(dressUp()->isRackShown());
        EXPECT_EQ(soundFilesSince(t), Files{});
        EXPECT_EQ(pictureOf(button(1)), "button2_dressup.png");
        runFor(0.25);
        EXPECT_FALSE(dressUp()->getRackNode()->isVisible());
        EXPECT_EQ(list(), nullptr);
        EXPECT_EQ(pictureOf(girlPart("dress_dressup")), "dress3_dressup.png");
        // A tap with the rack away does nothing more; a button brings it back.
        tap(p);
        EXPECT_FALSE(dressUp()->isRackShown());
        openCategory(1);
    }
}

TEST_F(DressUpRoomTest, NecklaceAndDecorationZeroTakeThePieceOffAndStoreZero) {
    enterDressUp();
    runFor(1.6);
    openCategory(2);
    tapItem(3);
    runFor(1.0);
    ASSERT_EQ(pictureOf(girlPart("earring_dressup")), "earring3_dressup.png");
    double t = now();
    tapItem(0);
    EXPECT_EQ(pictureOf(girlPart("necklace_dressup")), "touming.png");
    EXPECT_EQ(pictureOf(girlPart("earring_dressup")), "touming.png");
    EXPECT_EQ(GameData::getInstance()->getNecklaceIndex(), 0);
    EXPECT_EQ(GameData::getInstance()->getEarringIndex(), 0);
    EXPECT_EQ(soundFilesSince(t), (Files{"liftbutton.mp3", "liftbutton.mp3"}));

    openCategory(3);
    tapItem(2);
    runFor(1.0);
    ASSERT_EQ(GameData::getInstance()->getZhuangshiIndex(), 2);
    t = now();
    tapItem(0);
    EXPECT_EQ(pictureOf(girlPart("zhuangshi_dressup")), "touming.png");
    EXPECT_EQ(GameData::getInstance()->getZhuangshiIndex(), 0);
    EXPECT_EQ(soundFilesSince(t), Files{"liftbutton.mp3"});
}

// The locked items of each category while a rewarded advertisement is ready and no flag is set yet.
struct LockCase {
    int category;
    std::vector<int> locked;
    std::vector<bool>& (*flags)();
    std::string node, firstWorn;
};

std::vector<bool>& hairFlags() { return GameData::getInstance()->hairADVector; }
std::vector<bool>& dressFlags() { return GameData::getInstance()->dressADVector; }
std::vector<bool>& zhuangshiFlags() { return GameData::getInstance()->zhuangshiADVector; }
std::vector<bool>& noFlags() {
    static std::vector<bool> none;
    return none;
}

const LockCase kLockCases[] = {
    {0, {2, 5, 8}, hairFlags, "hair_dressup", "hair3_dressup.png"},
    {1, {2, 5, 8}, dressFlags, "dress_dressup", "dress3_dressup.png"},
    {2, {}, noFlags, "necklace_dressup", "necklace2_dressup.png"},
    {3, {3, 6}, zhuangshiFlags, "zhuangshi_dressup", "zhuangshi3_dressup.png"},
};

std::vector<int> lockedItemsShown(ListMediator* list, int count) {
    std::vector<int> locked;
    for (int k = 0; k < count; ++k)
        if (list->itemAt(k)->hasLock()) locked.push_back(k);
    return locked;
}

TEST_F(DressUpRoomTest, WithARewardReadyTheLockedItemsShowTheLockAndTheFirstTapUnlocksInsteadOfDressing) {
    enterDressUp("768x1024", R"({"rewardReady": true, "rewardCount": 1})");
    host.addMethod("showRewardedAdJNI", "()V");
    runFor(1.6);
    for (const LockCase& c : kLockCases) {
        SCOPED_TRACE("category " + std::to_string(c.category));
        openCategory(c.category);
        const int count = list()->numberOfCellsInTableView(nullptr);
        EXPECT_EQ(lockedItemsShown(list(), count), c.locked);
        for (int k : c.locked)
            EXPECT_EQ(item(k)->getChildByTag(1221)->getName(), "getfree.png");
        if (c.locked.empty()) continue;

        const int k = c.locked.front();
        const std::string before = pictureOf(girlPart(c.node));
        const int adsBefore = int(host.count("showRewardedAdJNI"));
        tapItem(k);
        // The advertisement instead of the item; with a reward count of 1 every lock of the list goes.
        EXPECT_EQ(int(host.count("showRewardedAdJNI")), adsBefore + 1);
        EXPECT_EQ(pictureOf(girlPart(c.node)), before);
        EXPECT_TRUE(c.flags()[std::size_t(k)]);
        EXPECT_EQ(lockedItemsShown(list(), count), std::vector<int>{});
        tapItem(k);
        EXPECT_EQ(pictureOf(girlPart(c.node)), c.firstWorn);
        EXPECT_EQ(int(host.count("showRewardedAdJNI")), adsBefore + 1);
        // Built again, the list locks only the items whose flag is still clear.
        runFor(1.0);
        tapOutside();
        runFor(0.3);
        openCategory(c.category);
        std::vector<int> still(c.locked.begin() + 1, c.locked.end());
        EXPECT_EQ(lockedItemsShown(list(), count), still);
        tapOutside();
        runFor(0.3);
    }
}

TEST_F(DressUpRoomTest, WithARewardCountAboveOneOnlyTheTappedLockGoes) {
    enterDressUp("768x1024", R"({"rewardReady": true, "rewardCount": 2})");
    runFor(1.6);
    openCategory(0);
    tapItem(5);
    EXPECT_EQ(lockedItemsShown(list(), 10), (std::vector<int>{2, 8}));
    EXPECT_EQ(GameData::getInstance()->hairADVector, [] {
        std::vector<bool> flags(50, false);
        flags[5] = true;
        return flags;
    }());
    EXPECT_EQ(GameData::getInstance()->getHairIndex(), 0);
    EXPECT_EQ(GameData::getInstance()->listLockVector.size(), 2u);
}

TEST_F(DressUpRoomTest, WithNoRewardReadyNothingIsLocked) {
    enterDressUp();
    runFor(1.6);
    for (int category : {0, 1, 3}) {
        openCategory(category);
        EXPECT_EQ(lockedItemsShown(list(), list()->numberOfCellsInTableView(nullptr)), std::vector<int>{});
        EXPECT_EQ(GameData::getInstance()->listLockVector.size(), 0u);
    }
    tapItem(6);
    EXPECT_EQ(GameData::getInstance()->getZhuangshiIndex(), 6);
    EXPECT_EQ(int(host.count("showRewardedAdJNI")), 0);
}

TEST_F(DressUpRoomTest, AButtonTappedWhileStillFlyingInComesBackToItsPlace) {
    enterDressUp();
    // The last button flies for 3 s after the build; the card closed about 1.8 s in.
    ve::Node* last = button(3);
    ASSERT_NE(last->getActionByTag(DressUpMediator::BUTTON_FLY_TAG), nullptr);
    tapNode(last);
    runFor(2.0);
    EXPECT_FLOAT_EQ(last->getPositionX(), 65);
    EXPECT_EQ(DropMediator::_curListType, 5);
}

TEST_F(DressUpRoomTest, OnAWideWindowTheRackWaitsWhollyOutsideAndSlidesToItsPlace) {
    // Table: window size, and the rack frame's left edge once in (458 reference points, scaled by width).
    struct Case {
        std::string size;
        float left;
    } cases[] = {{"768x1024", 458}, {"1080x1440", 458 * 1080.0f / 768}, {"600x800", 458 * 600.0f / 768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TearDown();
        SetUp();
        enterDressUp(c.size);
        runFor(1.6);
        ve::Node* frame = dressUp()->getRackNode()->getChildByName("jiazi_dressup");
        EXPECT_GE(worldBox(frame).getMinX(), window().width);
        openCategory(0);
        EXPECT_NEAR(worldBox(frame).getMinX(), c.left, 0.5);
        tapOutside();
        runFor(0.3);
        EXPECT_GE(worldBox(frame).getMinX(), window().width);
    }
}

} // namespace
} // namespace dressup

namespace dressup {
namespace {

TEST_F(DressUpRoomTest, TheRackAndTheHintFinishAfterATripToTheBackground) {
    enterDressUp();
    runFor(1.6);
    // Table: how long after the tap the game leaves (the rack sliding, the hint waiting, the hint running).
    for (double after : {0.05, 0.21, 0.3}) {
        SCOPED_TRACE(after);
        tapNode(button(0));
        runFor(after);
        background();
        runFor(2.0);
        foreground();
        runFor(0.8);
        EXPECT_TRUE(dressUp()->isRackShown());
        EXPECT_FALSE(dressUp()->judgeListMove());
        EXPECT_FLOAT_EQ(dressUp()->getRackNode()->getPositionX(), 0);
        ASSERT_NE(list(), nullptr);
        EXPECT_TRUE(list()->getTableView()->getIsScrolling());
        EXPECT_FLOAT_EQ(list()->getTableView()->getContentOffset().y, list()->getListMinContentOffset().y);
        tapItem(4);
        EXPECT_EQ(GameData::getInstance()->getHairIndex(), 5);
        tapOutside();
        runFor(0.3);
    }
}

} // namespace
} // namespace dressup
