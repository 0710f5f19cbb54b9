// The tray's pages: the opening glide, the snap thresholds, the ends, and the page dots.
#include "MediatorTestSupport.h"

#include <cmath>

namespace mediator_test {
namespace {

class PagesTest : public MediatorTest {
protected:
    // The doctor room's tray: three pages, sideways slides scroll it. Each page has a tool at (100, 100).
    void SetUp() override {
        MediatorTest::SetUp();
        picture("dotBlue.png", 20, 20);
        shell.house = 2;  // the doctor room
        room = makeRoom(3, &pages);
        for (int k = 0; k < 3; ++k) addTool(pages[k], "tool" + std::to_string(k + 1), 100, 100);
    }

    // A slide of the tray by dx points, starting on the tool of the page in front.
    void slide(float dx) {
        down(100, 100);
        move(100 + dx, 100);
        up(100 + dx, 100);
        step(0.25f);
    }

    ProbeRoom* room = nullptr;
    std::vector<ve::Node*> pages;
};

TEST_F(PagesTest, OpeningGlidesFromTheLastPageToTheFirst) {
    enter(room);
    ve::Node* container = tray(room);
    EXPECT_EQ(container->getPositionX(), -1536);
    step(1.5f);
    EXPECT_NEAR(container->getPositionX(), -768, 2);
    step(1.55f);
    EXPECT_NEAR(container->getPositionX(), 0, 1e-3);
    EXPECT_EQ(room->getCurrentPage(), 0);

    ve::Layer* dots = room->getPageDotLayer();
    ASSERT_NE(dots, nullptr);
    ASSERT_EQ(dots->getChildrenCount(), 3u);
    EXPECT_EQ(dots->getChildren()[0]->getColor(), ve::Color3B::WHITE);
    EXPECT_EQ(dots->getChildren()[1]->getColor(), ve::Color3B(166, 166, 166));
    // Dot scale 0.5 + 1/2.5 + 1/15 at scale 1; the row is centred at the bottom.
    const float m = 0.5f + 1 / 2.5f + 1.0f / 15;
    EXPECT_NEAR(dots->getChildren()[0]->getScale(), m, 1e-5);
    EXPECT_NEAR(dots->getChildren()[1]->getPositionX(), 20 * m, 1e-4);
    EXPECT_NEAR(dots->getChildren()[0]->getPositionY(), 10 * m, 1e-4);
    EXPECT_NEAR(dots->getContentSize().width, 60 * m, 1e-4);
    EXPECT_NEAR(dots->getPositionX(), (768 - 60 * m) / 2, 1e-3);
}

TEST_F(PagesTest, SnapThresholds) {
    struct Case {
        int fromPage;
        float dx;
        int toPage;
    };
    const Case cases[] = {
        {0, -109, 0}, {0, -110, 1}, {1, 114, 1}, {1, 115, 0}, {1, -110, 2},
        {0, 60, 0},     // beyond the first page: back to it
        {2, -200, 2},   // beyond the last page: back to it
    };
    enter(room);
    step(3.1f);
    ve::Node* container = tray(room);
    for (const Case& c : cases) {
        // Put the tray on the starting page; a tray that never settles fails here instead of spinning.
        for (int tries = 0; tries < 6 && room->getCurrentPage() != c.fromPage; ++tries)
            slide(room->getCurrentPage() < c.fromPage ? -200 : 200);
        ASSERT_EQ(room->getCurrentPage(), c.fromPage) << "the tray never reached its starting page";
        ASSERT_NEAR(container->getPositionX(), -768.0f * float(c.fromPage), 1e-3);
        room->pageChanges = 0;
        slide(c.dx);
        EXPECT_EQ(room->getCurrentPage(), c.toPage) << c.fromPage << " " << c.dx;
        EXPECT_NEAR(container->getPositionX(), -768.0f * float(c.toPage), 1e-3) << c.fromPage << " " << c.dx;
        EXPECT_EQ(room->pageChanges, c.toPage != c.fromPage ? 1 : 0) << c.fromPage << " " << c.dx;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(room->getPageDotLayer()->getChildren()[i]->getColor() == ve::Color3B::WHITE,
                      int(i) == c.toPage);
    }
}

TEST_F(PagesTest, ASlideBetweenPointsNearTheFloatLimitLeavesTheTrayOnAPage) {
    // Each step spans about 6.8e38 points, past what a float holds: -inf, then -inf + inf = NaN, and
    // the snap would turn NaN into a page number.
    enter(room);
    step(3.1f);
    ve::Node* container = tray(room);
    down(100, 100);
    for (float x : {3.4e38f, -3.4e38f, 3.4e38f, -3.4e38f}) {
        move(x, 100);
        ASSERT_TRUE(std::isfinite(container->getPositionX())) << x;
    }
    up(-3.4e38f, 100);
    step(0.25f);
    EXPECT_TRUE(std::isfinite(container->getPositionX()));
    const int page = room->getCurrentPage();
    EXPECT_TRUE(page >= 0 && page <= 2) << page;
    EXPECT_NEAR(container->getPositionX(), -768.0f * float(page), 1e-3);
}

TEST_F(PagesTest, PickingUpAToolSnapsTheTray) {
    enter(room);
    step(3.1f);
    down(100, 100);
    move(-20, 100);  // the tray follows the finger, 120 to the left
    EXPECT_EQ(tray(room)->getPositionX(), -120);
    EXPECT_EQ(room->getDropTargetNode(), nullptr);
    step(0.35f);
    // Held (the move was sideways only): picked up, and the tray snaps on to the next page.
    EXPECT_NE(room->getDropTargetNode(), nullptr);
    step(0.25f);
    EXPECT_EQ(room->getCurrentPage(), 1);
    EXPECT_NEAR(tray(room)->getPositionX(), -768, 1e-3);
    up(-20, 100);
}

TEST_F(PagesTest, ARoomTurningTheTrayReplacesTheMoveStillRunning) {
    struct Case {
        const char* when;
        float startAfter;   // seconds after entering
        float slideBefore;  // a slide just before the turn (0: none)
        int page, expectedPage;
    };
    const Case cases[] = {
        {"during the opening glide", 1.0f, 0, 1, 1},
        {"during a snap", 3.1f, -200, 1, 1},
        {"during a snap, back to the first page", 3.1f, -200, 0, 0},
        {"past the last page", 3.1f, 0, 7, 2},
        {"before the first page", 3.1f, 0, -1, 0},
    };
    for (const Case& c : cases) {
        std::vector<ve::Node*> turningPages;
        ProbeRoom* turning = makeRoom(3, &turningPages);
        addTool(turningPages[0], "tool", 100, 60);  // at (100, 100) on screen
        tray(turning)->setPositionY(40);
        enter(turning);
        step(c.startAfter);
        if (c.slideBefore != 0) {
            down(100, 100);
            move(100 + c.slideBefore, 100);
            up(100 + c.slideBefore, 100);
            step(1.0f / 60);
        }
        turning->pageChanges = 0;
        turning->moveTrayToPage(c.page);
        EXPECT_EQ(turning->getCurrentPage(), c.expectedPage) << c.when;
        step(0.2f);
        EXPECT_NEAR(tray(turning)->getPositionX(), -768.0f * float(c.expectedPage), 1e-3) << c.when;
        step(3.0f);  // nothing left to carry it further
        EXPECT_NEAR(tray(turning)->getPositionX(), -768.0f * float(c.expectedPage), 1e-3) << c.when;
        EXPECT_EQ(tray(turning)->getPositionY(), 40) << c.when;
        EXPECT_EQ(turning->pageChanges, 0) << c.when;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(turning->getPageDotLayer()->getChildren()[i]->getColor() == ve::Color3B::WHITE,
                      int(i) == c.expectedPage) << c.when;
        turning->removeFromParent();
    }
}

TEST_F(PagesTest, OnePageHasNoGlideNoDotsNoSnap) {
    ProbeRoom* single = makeRoom(1);
    enter(single);
    EXPECT_EQ(tray(single)->getPositionX(), 0);
    EXPECT_EQ(single->getPageDotLayer(), nullptr);
    tray(single)->setPositionX(-300);
    single->decodePage(false);
    step(0.3f);
    EXPECT_EQ(tray(single)->getPositionX(), -300);
}

TEST_F(PagesTest, WithoutAContainerThePageStays) {
    room->getReaderUINode()->removeAllChildren();
    enter(room);
    room->decodePage(false);
    EXPECT_EQ(room->getCurrentPage(), 0);
    EXPECT_EQ(room->pageChanges, 0);
}

} // namespace
} // namespace mediator_test
