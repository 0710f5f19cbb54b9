// Found by the random runs: while one finger rests on the menu, another drags a tool. The first
// finger's moves and its lift belong to its own touch: they must neither steer the dragged tool nor
// drop it, and the drag ends once, when its own finger lifts.
#include "game/app/MenuLayer.h"
#include "soak/PagedRoom.h"
#include "soak/SoakTest.h"

namespace soak {
namespace {

PagedRoom* room = nullptr;

class TwoFingersTest : public SoakTest {
protected:
    void SetUp() override {
        SoakTest::SetUp();
        room = nullptr;
        PagedRoom::install(&room);
        start(2, Rooms::BUILT_IN);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(player->enterRoom(PagedRoom::HOUSE));
        // Past the tray's opening glide.
        session->seconds(3.5);
    }
    void TearDown() override {
        room = nullptr;
        SoakTest::TearDown();
    }
};

TEST_F(TwoFingersTest, AFingerOnTheMenuNeitherSteersNorDropsAToolAnotherFingerDrags) {
    ASSERT_NE(MenuLayer::XMenuSprite, nullptr);
    const ve::Vec2 menu = GameSession::centreOf(MenuLayer::XMenuSprite);
    session->down(0, menu);
    session->frames(2);

    // The second finger pulls the first page's tool up out of the tray.
    const ve::Vec2 from = GameSession::centreOf(room->tool(0));
    ve::Vec2 finger = from;
    session->down(1, from);
    for (int i = 0; i < 10; ++i) {
        finger.y += 15;
        session->move(1, finger);
        session->frames(1);
    }
    ASSERT_EQ(room->dragsBegun, 1);
    session->frames(15);  // the lift-out animation ends
    ASSERT_NE(room->getDropIcon(), nullptr);
    const ve::Vec2 held = room->getDropIcon()->getPosition();

    // The menu finger wanders off and lifts.
    session->move(0, menu + ve::Vec2(200, -300));
    session->frames(1);
    EXPECT_EQ(room->getDropIcon()->getPosition(), held);
    session->up(0, menu + ve::Vec2(200, -300));
    session->frames(30);
    EXPECT_EQ(room->drops, 0);
    ASSERT_NE(room->getDropIcon(), nullptr);
    EXPECT_EQ(room->getDropIcon()->getPosition(), held);

    // The dragging finger goes on, then lifts: one drop, and the tool flies home.
    finger.x += 50;
    session->move(1, finger);
    session->frames(1);
    session->up(1, finger);
    session->seconds(1);
    EXPECT_EQ(room->drops, 1);
    EXPECT_EQ(room->getDropTargetNode(), nullptr);
    EXPECT_EQ(room->getClickTargetNode(), nullptr);
    EXPECT_TRUE(room->tool(0)->isVisible());
}

} // namespace
} // namespace soak
