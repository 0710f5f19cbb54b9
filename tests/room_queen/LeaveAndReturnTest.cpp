// Leaving the salon in the middle of its activities and coming back: the back key, the menu's restart
// and a trip to the background. Each leaves nothing running and the salon opens afresh, keeping only the
// earring choice.
#include "QueenRoomFixture.h"

#include <functional>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/rooms/queen/HairState.h"
#include "game/rooms/queen/QueenMediator.h"
#include "game/services/GameData.h"

namespace queen_test {
namespace {

class QueenLeaving : public QueenRoomTest {
protected:
    // Back to the selection with the back key, then into the salon again.
    void leaveAndReturn() {
        backKey();
        ASSERT_TRUE(waitUntil([this] { return isIn(4); }, 2, "the selection"));
        EXPECT_EQ(QueenMediator::makeupMediatorInstance, nullptr) << "the salon's instance went with it";
        runFor(1.0);
        ASSERT_TRUE(enterRoom(0));
        ASSERT_TRUE(waitUntil([] { return QueenMediator::_node && QueenMediator::_node->getNumberOfRunningActions() == 0; },
                              4, "the tray at rest"));
    }
    void expectFresh() {
        ASSERT_NE(salon(), nullptr);
        EXPECT_EQ(salon()->getHeadType(), 0);
        EXPECT_EQ(salon()->getFuncState(), nullptr);
        EXPECT_FALSE(salon()->isHairCareDone());
        EXPECT_FALSE(salon()->isCrownPlacing());
        EXPECT_FALSE(salon()->isContent());
        EXPECT_EQ(salon()->getWornCrown(), nullptr);
        EXPECT_EQ(salon()->getChildTouchMode(), 0);
        EXPECT_TRUE(isShown(node("zhengmian/chushihair")));
        EXPECT_FALSE(isShown(node("zhengmian/shuqi_wanghou_dressup")));
        EXPECT_TRUE(isShown(node("page1/shuzi2_wanghou_dressup")));
        EXPECT_FALSE(isShown(node("page1/shuzi_wanghou_dressup")));
        auto* menu = GameScene::gameScene->getMenuLayer();
        EXPECT_FALSE(menu->_isMenuLocked);
        EXPECT_EQ(menu->getLocalZOrder(), 10);
    }
};

// The back key at each moment a timed chain is running; the salon comes back as new and plays again.
TEST_F(QueenLeaving, TheBackKeyInTheMiddleOfEveryActivity) {
    struct Moment {
        const char* what;
        std::function<void()> reach;
    };
    const Moment moments[] = {
        {"hair care, a stroke half done", [this] {
             startHairCare();
             combStroke({0, -160});
             ve::Node* comb = node("page1/shuzi_wanghou_dressup");
             pickUp(comb);
         }},
        {"the comb flying off at the clip step", [this] {
             startHairCare();
             for (int guard = 0; guard < 20 && !dynamic_cast<HairState*>(salon()->getFuncState())->isFaka(); ++guard) {
                 FuncState* s = salon()->getFuncState();
                 if (s->getStep() == 6 && s->getIndex() == 1) {
                     // The last stroke before the clip, left in the hand as the comb flies.
                     ve::Node* guide = node("shutoubeimian/" + HairState::frameName(7, 3));
                     pickUp(node("page1/shuzi_wanghou_dressup"));
                     const ve::Vec2 start = anchorOf(guide) + ve::Vec2(100, -100);
                     move(start);
                     frames(1);
                     slide(start, start + ve::Vec2(0, -160), 8);
                     frames(3);
                     return;
                 }
                 combStroke(strokeFor(s->getStep(), s->getIndex()));
             }
         }},
        {"the curl's copy on its way", [this] {
             turnTrayTo(1);
             slide(pickUp(node("page2/juanfaqi_wanghou_dressup")), {492, 570}, 10);
             up({492, 570});
             runFor(1.5);
         }},
        {"the spray sparkling in the hand", [this] {
             turnTrayTo(1);
             slide(pickUp(node("page2/dingxing_wanghou_dressup")), {420, 640}, 10);
             runFor(2.2);
         }},
        {"a crown flying to the head", [this] {
             openList("wangguanbox_wanghou_dressup");
             tapAt(listItemPoint(5));
             runFor(0.5);
         }},
        {"the gem game, a gem in the hand", [this] {
             chooseCrownByTap(3);
             setGem(3, 2);
             ve::Node* gem = onStand("3/baoshi3_4wanghou_dressup");
             pull(centreOf(gem), centreOf(gem) + ve::Vec2(0, 60), 6);
         }},
        {"the finished crown flying onto the head", [this] {
             chooseCrownByTap(6);
             for (int k = 1; k <= 5; ++k) setGem(6, k);
             runFor(1.0);
         }},
        {"an earring pulled out of the list", [this] {
             openList("earringbox_wanghou_dressup");
             const ve::Vec2 at = listItemPoint(2);
             pull(at, at + ve::Vec2(-80, 0), 8);
         }},
    };
    ASSERT_NO_FATAL_FAILURE(enterSalon());
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        m.reach();
        ASSERT_NO_FATAL_FAILURE(leaveAndReturn());
        expectFresh();
        // It plays again from the start.
        startHairCare();
        EXPECT_EQ(salon()->getFuncState()->getStep(), 0);
        ASSERT_NO_FATAL_FAILURE(leaveAndReturn());
    }
}

TEST_F(QueenLeaving, TheCrownStaysBehindTheEarringsComeAlong) {
    enterSalon();
    chooseCrownByTap(2);
    for (int k = 1; k <= 5; ++k) setGem(2, k);
    runFor(3);
    ASSERT_NE(salon()->getWornCrown(), nullptr);
    openList("earringbox_wanghou_dressup");
    tapAt(listItemPoint(6));
    leaveAndReturn();
    expectFresh();
    EXPECT_EQ(pictureOf(node("zhengmian/earring_wanghou_dressup")), "earring6_wanghou_dressup.png");
    EXPECT_EQ(GameData::getInstance()->getEarringIndex(), 6);
}

// The menu's restart after hair care builds the salon again as it was first found.
TEST_F(QueenLeaving, TheMenusRestartAfterHairCare) {
    enterSalon();
    finishHairCare();
    runFor(2.5);
    openMenu();
    ASSERT_NE(MenuLayer::refreshMenuSprite, nullptr);
    tapNode(MenuLayer::refreshMenuSprite);
    // Built again behind its card.
    ASSERT_TRUE(waitUntil([this] { return roomBuildCount() >= 3 && place() == support::Place::CARD; }, 3,
                          "the salon rebuilt"));
    closeCard();
    ASSERT_TRUE(waitUntil([] { return QueenMediator::_node && QueenMediator::_node->getNumberOfRunningActions() == 0; },
                          4, "the tray at rest"));
    expectFresh();
}

// A trip to the background in the middle of a stroke loses the finger; the comb goes home and the
// stroke can be made again after the return.
TEST_F(QueenLeaving, TheBackgroundInTheMiddleOfAStroke) {
    enterSalon();
    startHairCare();
    ve::Node* guide = node("shutoubeimian/" + HairState::frameName(1, 2));
    pickUp(node("page1/shuzi_wanghou_dressup"));
    const ve::Vec2 start = anchorOf(guide) + ve::Vec2(100, -100);
    move(start);
    frames(1);
    slide(start, start + ve::Vec2(0, -60), 4);
    background();
    runFor(1.0);
    foreground();
    runFor(1.0);
    EXPECT_EQ(salon()->getDropIcon(), nullptr);
    EXPECT_EQ(salon()->getDropTargetNode(), nullptr);
    EXPECT_EQ(salon()->getFuncState()->getStep(), 0);
    EXPECT_TRUE(isShown(node("page1/shuzi_wanghou_dressup")));
    combStroke({0, -160});
    EXPECT_EQ(salon()->getFuncState()->getStep(), 1);
}

} // namespace
} // namespace queen_test
