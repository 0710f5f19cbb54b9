// Crowns and earrings from the rack's lists: each crown through the gem game to the queen's head, the
// gems accepted only by their own settings, the first item taking the crown off at the touch, a crown
// let go away from the hair, the reward lock of crowns 3 and 6; earrings by tap and by pull, once each,
// and shared with the dress-up room.
#include "QueenRoomFixture.h"

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/mediator/ListIconMediator.h"
#include "game/rooms/queen/QueenMediator.h"
#include "game/rooms/queen/WangguanState.h"
#include "game/services/ADManager.h"
#include "game/services/GameData.h"

namespace queen_test {
namespace {

class QueenCrowns : public QueenRoomTest {
protected:
    std::string gem(int crown, int k) { return "baoshi" + std::to_string(crown) + "_" + std::to_string(k) + "wanghou_dressup"; }
    ve::Node* setting(int crown, int k) {
        return onStand(std::to_string(crown) + "/wangguan" + std::to_string(crown) + "/" + gem(crown, k));
    }
    ve::Node* stone(int crown, int k) { return onStand(std::to_string(crown) + "/" + gem(crown, k)); }
    int count() { return dynamic_cast<WangguanState*>(salon()->getFuncState())->getCount(); }
};

TEST_F(QueenCrowns, EveryCrownThroughTheGemGameInAnyOrderOntoTheHead) {
    enterSalon();
    auto* menu = GameScene::gameScene->getMenuLayer();
    const int orders[6][5] = {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, {3, 1, 5, 2, 4},
                              {2, 4, 1, 5, 3}, {4, 5, 2, 3, 1}, {1, 3, 5, 4, 2}};
    for (int crown = 1; crown <= 6; ++crown) {
        SCOPED_TRACE("crown " + std::to_string(crown));
        chooseCrownByTap(crown);
        ASSERT_EQ(salon()->getHeadType(), 2);
        EXPECT_TRUE(salon()->isCrownPlacing());
        EXPECT_TRUE(menu->_isMenuLocked);
        EXPECT_FALSE(isShown(salon()->getUINode())) << "the tray goes during the gem game";
        EXPECT_FALSE(salon()->isRackShown());
        EXPECT_EQ(salon()->getWornCrown(), nullptr);
        EXPECT_TRUE(isShown(onStand("kuang_wanghou_dressup")));
        const std::string c = std::to_string(crown);
        const std::string crownAt = c + "/wangguan" + c + "/wangguan" + c;
        EXPECT_TRUE(isShown(onStand(crownAt + "_1wanghou_dressup")));
        EXPECT_FALSE(isShown(onStand(crownAt + "_2wanghou_dressup"))) << "the finished crown waits for the gems";
        for (int k = 1; k <= 5; ++k) {
            EXPECT_TRUE(isShown(setting(crown, k)));
            EXPECT_EQ(setting(crown, k)->getOpacity(), 120);
            EXPECT_TRUE(isShown(stone(crown, k)));
            EXPECT_EQ(stone(crown, k)->getNumberOfRunningActions(), 0u) << "gem " << k << " has landed";
        }
        const std::size_t bursts = effectTimes("buttonclothes.mp3").size();
        for (int i = 0; i < 5; ++i) {
            const int k = orders[crown - 1][i];
            const std::size_t clicks = effectTimes("tiedongxi.mp3").size();
            setGem(crown, k);
            EXPECT_EQ(effectTimes("tiedongxi.mp3").size(), clicks + 1) << "gem " << k;
            EXPECT_FALSE(isShown(stone(crown, k))) << "gem " << k << " sits in its setting";
            EXPECT_EQ(setting(crown, k)->getOpacity(), 255);
            // Up to the fourth gem the crown stays unfinished, with no burst; the fifth finishes it.
            EXPECT_EQ(isShown(onStand(crownAt + "_2wanghou_dressup")), i == 4) << "after " << i + 1 << " gems";
            EXPECT_EQ(effectTimes("buttonclothes.mp3").size(), bursts + (i == 4 ? 1 : 0)) << "after " << i + 1 << " gems";
            if (i < 4) {
                EXPECT_EQ(count(), i + 1);
                EXPECT_EQ(salon()->getHeadType(), 2);
            }
        }
        // The fifth gem: the finished picture fades in, the burst, and 1.5 s later the crown goes on.
        const double fifth = effectTimes("tiedongxi.mp3").back();
        EXPECT_TRUE(isShown(onStand(crownAt + "_2wanghou_dressup")));
        ASSERT_FALSE(effectTimes("buttonclothes.mp3").empty());
        EXPECT_NEAR(effectTimes("buttonclothes.mp3").back(), fifth, 0.05);
        runFor(fifth + 1.4 - now());
        EXPECT_EQ(salon()->getWornCrown(), nullptr);
        runFor(0.2);
        ve::Node* worn = salon()->getWornCrown();
        ASSERT_NE(worn, nullptr);
        EXPECT_EQ(worn->getParent(), salon()->getPlayerNode());
        EXPECT_EQ(salon()->getHeadType(), 0);
        EXPECT_EQ(salon()->getFuncState(), nullptr);
        EXPECT_FALSE(menu->_isMenuLocked);
        EXPECT_TRUE(isShown(salon()->getUINode()));
        runFor(1.1);
        // On the head: down by the crown slot's height over the crown picture's (700 - 600).
        EXPECT_FLOAT_EQ(worn->getPositionY(), 100);
        EXPECT_FALSE(salon()->isCrownPlacing());
        EXPECT_FALSE(isShown(onStand(c + "/wangguan" + c + "/wangguan" + c + "_1wanghou_dressup")));
        EXPECT_TRUE(isShown(node("brows/zhengchang_brows_wanghou_dressup")) ||
                    isShown(node("brows/kaixin_brows_wanghou_dressup")));
        runFor(1.0);
        EXPECT_TRUE(salon()->isContent());
    }
}

TEST_F(QueenCrowns, AGemIsRefusedByAnotherSetting) {
    enterSalon();
    chooseCrownByTap(2);
    ve::Node* first = stone(2, 1);
    const ve::Vec2 home = first->getPosition();
    const ve::Vec2 at = centreOf(first);
    pull(at, at + ve::Vec2(0, 60), 6);
    ASSERT_NE(salon()->getDropIcon(), nullptr);
    const ve::Vec2 onSecond = anchorOf(setting(2, 2)) + salon()->getGrabOffset();
    // Up, across and down from above, clear of the gem's own setting on the way.
    slide(at + ve::Vec2(0, 60), {at.x, 850}, 8);
    slide({at.x, 850}, {onSecond.x, 850}, 8);
    slide({onSecond.x, 850}, onSecond, 8);
    runFor(0.3);
    EXPECT_NE(salon()->getDropIcon(), nullptr) << "no snap onto another gem's setting";
    up(onSecond);
    runFor(0.5);
    EXPECT_TRUE(isShown(first)) << "the gem flew back";
    EXPECT_EQ(first->getPosition(), home);
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(effectTimes("tiedongxi.mp3").empty());
    setGem(2, 1);
    EXPECT_EQ(count(), 1);
}

TEST_F(QueenCrowns, TheFirstItemTakesTheCrownOffAtTheTouch) {
    enterSalon();
    chooseCrownByTap(4);
    for (int k = 1; k <= 5; ++k) setGem(4, k);
    runFor(3);
    ve::Node* worn = salon()->getWornCrown();
    ASSERT_NE(worn, nullptr);
    openList("wangguanbox_wanghou_dressup");
    const ve::Vec2 first = listItemPoint(0);
    down(first);
    frames(1);
    EXPECT_EQ(salon()->getWornCrown(), nullptr) << "off before the finger lifts";
    EXPECT_EQ(salon()->getPlayerNode()->getChildren().back() == worn, false);
    up(first);
    runFor(3);
    EXPECT_EQ(salon()->getHeadType(), 0) << "the first item starts no gem game";
}

// Taken off while still flying to the head, the crown leaves the crowns choosable.
TEST_F(QueenCrowns, ACrownTakenOffOnItsWayToTheHeadLeavesTheCrownsChoosable) {
    enterSalon();
    chooseCrownByTap(1);
    for (int k = 1; k <= 5; ++k) setGem(1, k);
    // The crown goes on 1.5 s after the fifth gem and flies for 1 s: the list opened at once, its
    // first item is touched while the crown is still on its way.
    ASSERT_TRUE(waitUntil([this] { return isShown(salon()->getUINode()); }, 2, "the tray back"));
    ASSERT_NE(salon()->getWornCrown(), nullptr);
    tapAt(centreOf(node("page3/wangguanbox_wanghou_dressup")));
    ASSERT_TRUE(waitUntil([this] { return listPicture(0) && listPicture(0)->isRunning() && salon()->isRackShown(); }, 1,
                         "the list"));
    runFor(0.2);
    ASSERT_TRUE(salon()->isCrownPlacing()) << "the crown is still flying";
    tapAt(centreOf(listPicture(0)));
    EXPECT_EQ(salon()->getWornCrown(), nullptr);
    runFor(1.5);
    EXPECT_FALSE(salon()->isCrownPlacing());
    tapAt(listItemPoint(3));
    EXPECT_TRUE(waitUntil([this] { return salon()->getHeadType() == 2; }, 3, "the next gem game"));
}

// With the rack in and the tray turned to the spray's page, a touch on the spray while a chosen crown
// flies to the head is refused without leaving the spray half taken: the gem game is played after.
TEST_F(QueenCrowns, ATrayToolTouchedWhileACrownFliesDoesNotStickTheSalon) {
    enterSalon();
    openList("wangguanbox_wanghou_dressup");
    // A slide begun on the earring box keeps the rack in and turns the tray back a page.
    const ve::Vec2 box = centreOf(node("page3/earringbox_wanghou_dressup"));
    pull(box, box + ve::Vec2(300, 0), 10);
    up(box + ve::Vec2(300, 0));
    runFor(0.5);
    ASSERT_EQ(salon()->getCurrentPage(), 1);
    ASSERT_TRUE(salon()->isRackShown());
    tapAt(listItemPoint(5));
    ASSERT_EQ(salon()->getChildTouchMode(), 1);
    tapAt(centreOf(node("page2/dingxing_wanghou_dressup")));
    EXPECT_EQ(salon()->getClickTargetNode(), nullptr);
    ASSERT_TRUE(waitUntil([this] { return salon()->getHeadType() == 2; }, 3, "the gem game"));
    runFor(4.5);
    for (int k = 1; k <= 5; ++k) setGem(5, k);
    runFor(3);
    EXPECT_NE(salon()->getWornCrown(), nullptr);
}

// A crown pulled out of the list starts its game only when let go over the hair.
TEST_F(QueenCrowns, APulledCrownLetGoAwayFromTheHairOnlyEndsTheDrag) {
    enterSalon();
    openList("wangguanbox_wanghou_dressup");
    ve::Sprite* picture = listPicture(2);
    const ve::Vec2 at = listItemPoint(2);
    // Out of the vertical list sideways, to the window's lower left corner.
    pull(at, at + ve::Vec2(-80, 0), 8);
    ASSERT_NE(salon()->getDropIcon(), nullptr) << "the crown was not pulled out";
    EXPECT_EQ(salon()->getDropIcon()->getParent()->getClassName(), "GameEffectLayer");
    slide(at + ve::Vec2(-80, 0), {60, 60}, 8);
    EXPECT_NEAR(salon()->getDropIcon()->getPositionX(), 60, 0.01) << "the pulled crown follows the finger";
    up({60, 60});
    runFor(2.5);
    EXPECT_EQ(salon()->getDropIcon(), nullptr);
    EXPECT_EQ(salon()->getHeadType(), 0);
    EXPECT_FALSE(salon()->isCrownPlacing());
    EXPECT_EQ(salon()->getChildTouchMode(), 0);
    EXPECT_TRUE(isShown(picture)) << "the item is back in its list";

    // Over the hair it starts the game.
    const ve::Vec2 again = listItemPoint(2);
    pull(again, again + ve::Vec2(-80, 0), 8);
    slide(again + ve::Vec2(-80, 0), {386, 564}, 8);
    up({386, 564});
    EXPECT_TRUE(waitUntil([this] { return salon()->getHeadType() == 2; }, 3, "the gem game"));
    EXPECT_EQ(dynamic_cast<WangguanState*>(salon()->getFuncState())->getType(), 2);
}

// With a rewarded advertisement ready, crowns 3 and 6 carry the lock; a tap on one takes the locks off,
// unlocks it and shows the advertisement instead of starting its game; the next tap starts it.
TEST_F(QueenCrowns, CrownsThreeAndSixAreLockedWhileAnAdvertisementIsReady) {
    enterSalon();
    ADManager::setRewardCacheState(true, 1);
    openList("wangguanbox_wanghou_dressup");
    for (int k = 0; k <= 6; ++k) {
        auto* item = dynamic_cast<ListIconMediator*>(listPicture(k)->getParent());
        EXPECT_EQ(item->hasLock(), k == 3 || k == 6) << "item " << k;
    }
    tapAt(listItemPoint(3));
    runFor(3);
    EXPECT_EQ(salon()->getHeadType(), 0);
    EXPECT_EQ(host.count("showRewardedAdJNI"), 1u);
    const auto& flags = GameData::getInstance()->wangguanADVector;
    EXPECT_TRUE(flags.at(3));
    EXPECT_FALSE(flags.at(6));
    // One advertisement frees every lock on screen.
    EXPECT_FALSE(dynamic_cast<ListIconMediator*>(listPicture(3)->getParent())->hasLock());
    EXPECT_FALSE(dynamic_cast<ListIconMediator*>(listPicture(6)->getParent())->hasLock());
    tapAt(listItemPoint(3));
    EXPECT_TRUE(waitUntil([this] { return salon()->getHeadType() == 2; }, 3, "the gem game"));
}

using QueenEarrings = QueenRoomTest;

TEST_F(QueenEarrings, ByTapAndByPullEachOnceThenSeenInTheDressUpRoom) {
    enterSalon();
    openList("earringbox_wanghou_dressup");
    ve::Node* earrings = node("zhengmian/earring_wanghou_dressup");
    EXPECT_EQ(pictureOf(earrings), "touming.png");
    tapAt(listItemPoint(3));
    EXPECT_EQ(pictureOf(earrings), "earring3_wanghou_dressup.png");
    EXPECT_EQ(GameData::getInstance()->getEarringIndex(), 3);
    EXPECT_EQ(effectTimes("liftbutton.mp3").size(), 1u);

    // Pulled out and let go anywhere: on, and only once (the end of the pull is not also a tap).
    const ve::Vec2 at = listItemPoint(5);
    pull(at, at + ve::Vec2(-80, 0), 8);
    ASSERT_NE(salon()->getDropIcon(), nullptr);
    slide(at + ve::Vec2(-80, 0), {100, 900}, 8);
    up({100, 900});
    runFor(0.5);
    EXPECT_EQ(pictureOf(earrings), "earring5_wanghou_dressup.png");
    EXPECT_EQ(GameData::getInstance()->getEarringIndex(), 5);
    EXPECT_EQ(effectTimes("liftbutton.mp3").size(), 2u);
    EXPECT_EQ(salon()->getDropIcon(), nullptr);

    // The first item takes them off.
    tapAt(listItemPoint(0));
    EXPECT_EQ(pictureOf(earrings), "touming.png");
    EXPECT_EQ(GameData::getInstance()->getEarringIndex(), 0);
    tapAt(listItemPoint(4));

    // A touch elsewhere sends the rack out.
    tapAt({200, 700});
    runFor(0.5);
    EXPECT_FALSE(salon()->isRackShown());
    EXPECT_FALSE(isShown(salon()->getRackNode()));

    // The dress-up room shows the same pair.
    backKey();
    ASSERT_TRUE(waitUntil([this] { return house() == 4; }, 2, "the selection"));
    runFor(1.0);
    tapAt(centreOf(node("quyu_dressup")));
    ASSERT_TRUE(waitUntil([this] { return house() == 1 && node("earring_dressup"); }, 3, "the dress-up room"));
    runFor(1.0);
    EXPECT_EQ(pictureOf(node("earring_dressup")), "earring4_dressup.png");
}

// A second finger on the list while an earring is pulled out leaves the pull to the first finger: it is
// put on when that finger lifts, and the salon takes touches again.
TEST_F(QueenEarrings, ASecondFingerOnTheListDuringAPull) {
    enterSalon();
    openList("earringbox_wanghou_dressup");
    const ve::Vec2 at = listItemPoint(3);
    pull(at, at + ve::Vec2(-80, 0), 8);
    ASSERT_NE(salon()->getDropIcon(), nullptr);
    const ve::Vec2 other = listItemPoint(1);
    down(1, other);
    frames(2);
    up(1, other);
    frames(2);
    slide(at + ve::Vec2(-80, 0), {100, 900}, 6);
    up({100, 900});
    runFor(0.5);
    EXPECT_EQ(pictureOf(node("zhengmian/earring_wanghou_dressup")), "earring3_wanghou_dressup.png");
    EXPECT_EQ(salon()->getDropIcon(), nullptr);
    EXPECT_EQ(salon()->getDropTargetNode(), nullptr);
    // The salon still answers: the next earring by a tap.
    tapAt(listItemPoint(5));
    EXPECT_EQ(pictureOf(node("zhengmian/earring_wanghou_dressup")), "earring5_wanghou_dressup.png");
}

// An earring pulled out of the list while the rack slides away: the list goes, and with it the pull; the
// salon does not wait for that finger.
TEST_F(QueenEarrings, APullOnTheRackAsItGoesOut) {
    enterSalon();
    openList("earringbox_wanghou_dressup");
    const ve::Vec2 at = listItemPoint(2);
    // A tap on the queen sends the rack out over 0.2 s; a finger catches an item halfway.
    tapAt({200, 700});
    frames(4);
    ASSERT_TRUE(salon()->getRackNode()->getActionByTag(99)) << "the rack is on its way out";
    const ve::Vec2 moving = centreOf(listPicture(2));
    EXPECT_GT(moving.x, at.x);
    pull(moving, moving + ve::Vec2(-80, 0), 6);
    runFor(0.5);
    EXPECT_FALSE(salon()->isRackShown());
    EXPECT_EQ(salon()->getDropIcon(), nullptr);
    EXPECT_EQ(salon()->getDropTargetNode(), nullptr);
    up(moving + ve::Vec2(-80, 0));
    frames(2);
    // The salon takes touches again: the crown box opens its list.
    tapAt(centreOf(node("page3/wangguanbox_wanghou_dressup")));
    runFor(1.0);
    EXPECT_TRUE(salon()->isRackShown());
}

// Chosen elsewhere (the dress-up room keeps the same index), the queen wears them when the salon opens.
TEST_F(QueenEarrings, ThePairChosenBeforeIsWornOnArrival) {
    GameData::getInstance()->setEarringIndex(2);
    enterSalon();
    EXPECT_EQ(pictureOf(node("zhengmian/earring_wanghou_dressup")), "earring2_wanghou_dressup.png");
}

} // namespace
} // namespace queen_test
