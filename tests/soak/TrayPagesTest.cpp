// Found by the random runs: touches that snap the tray while it is still moving (the opening glide, or
// an earlier snap) must still leave it resting on a page, the page it reports as current.
#include "soak/PagedRoom.h"
#include "soak/SoakTest.h"

namespace soak {
namespace {

PagedRoom* pagedRoom = nullptr;

class TrayPagesTest : public SoakTest {
protected:
    void SetUp() override {
        SoakTest::SetUp();
        pagedRoom = nullptr;
        PagedRoom::install(&pagedRoom);
        start(1, Rooms::BUILT_IN);
    }
    void TearDown() override {
        pagedRoom = nullptr;
        SoakTest::TearDown();
    }
};

void expectOnItsPage(const PagedRoom* room) {
    const float x = room->pages->getPositionX();
    EXPECT_EQ(room->pages->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(x, -ButtonMediator::PAGE_WIDTH * float(room->getCurrentPage())) << "tray at x " << x;
}

TEST_F(TrayPagesTest, TapOnAToolDuringTheOpeningGlideLeavesTheTrayOnAPage) {
    ASSERT_TRUE(player->enterRoom(PagedRoom::HOUSE));
    ASSERT_NE(pagedRoom, nullptr);
    // The glide from the last page to the first is still under way behind the closed card.
    ASSERT_EQ(pagedRoom->pages->getNumberOfRunningActions(), 1u);
    ASSERT_LT(pagedRoom->pages->getPositionX(), -PagedRoom::PAGE_WIDTH / 2);
    session->press(GameSession::centreOf(pagedRoom->tool(1)));
    session->seconds(3.5);
    expectOnItsPage(pagedRoom);
}

TEST_F(TrayPagesTest, SecondSnapWhileTheFirstRunsLeavesTheTrayOnAPage) {
    ASSERT_TRUE(player->enterRoom(PagedRoom::HOUSE));
    session->seconds(3.5);
    // A slide of 200 points to the left takes the next page...
    const ve::Vec2 from = GameSession::centreOf(pagedRoom->tool(0));
    session->down(0, from);
    for (int i = 1; i <= 10; ++i) {
        session->move(0, from - ve::Vec2(20.0f * float(i), 0));
        session->frames(1);
    }
    session->up(0, from - ve::Vec2(200, 0));
    // ...and a tap three frames later, with that snap half done, snaps again.
    session->frames(3);
    session->press(GameSession::centreOf(pagedRoom->tool(1)));
    session->seconds(1);
    expectOnItsPage(pagedRoom);
    EXPECT_EQ(pagedRoom->getCurrentPage(), 1);
}

} // namespace
} // namespace soak
