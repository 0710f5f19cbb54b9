// Touches on an item strip: which cell a tap chooses, when a finger pulls an item out instead of
// scrolling, what a touch that scrolled reports, the frozen strip, hidden strips and cut-short pulls.
#include "ListTestSupport.h"

#include "engine/input/Touch.h"

namespace lists_test {
namespace {

// A cell is as long as its item along the strip but no shorter than 100, and across the strip it
// takes the strip's full depth. The item's own size across has no effect.
TEST_F(ListTest, CellsAreAtLeast100AlongTheStripAndAsDeepAsItAcross) {
    struct Case {
        bool vertical;
        int w, h;  // picture; an item is as wide as it and 30 higher
        ve::Size cell;
    };
    // With 30 added to the picture's height, a vertical 80x60 picture gives an item 90 high, which
    // is raised to 100, while 80x110 gives 140 and keeps it. The 200x70 picture lands exactly on
    // 100, and its width beyond the 150 deep strip changes nothing.
    const Case cases[] = {
        {false, 80, 60, {100, 150}},  {false, 140, 60, {140, 150}}, {false, 100, 60, {100, 150}},
        {true, 80, 60, {150, 100}},   {true, 80, 110, {150, 140}},  {true, 200, 70, {150, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.vertical ? "vertical " : "horizontal ") << c.w << "x" << c.h);
        ListMediator* strip = makeStrip(makeItems(3, c.w, c.h), c.vertical, ve::Size(150, 150), false);
        EXPECT_EQ(strip->getIconSize(1), c.cell);
        ve::TableViewCell* cell = strip->getTableView()->cellAtIndex(0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getContentSize(), c.cell);
        // The item sits at the centre of its cell.
        EXPECT_EQ(strip->itemAt(0)->getParent(), cell);
        EXPECT_EQ(strip->itemAt(0)->getPosition(), ve::Vec2(c.cell.width / 2, c.cell.height / 2));
        strip->removeFromParent();
    }
}

TEST_F(ListTest, ATapChoosesTheItemUnderTheFingerFirstCellAtTheStart) {
    // Horizontal: cells left to right. Vertical: cells fill from the top down.
    ListMediator* across = horizontalStrip(false);
    // Cell 2 spans 200 to 300 along the strip, so its centre is 250 from kOrigin, window x 350.
    down(cellCentre(2));
    up(cellCentre(2));
    // A plain strip reports the click alone. The "began" hook comes from pull-out strips.
    EXPECT_EQ(room->story(), "click2");
    // The room is handed the picture inside the item, not the item itself.
    EXPECT_EQ(room->calls[0].sprite, itemOf(across, 2)->getPicture());
    across->removeFromParent();

    room->calls.clear();
    const ve::Vec2 origin(500, 100);
    makeStrip(makeItems(6, 80, 60), true, ve::Size(150, 400), false, origin);
    // Heights count from the strip's bottom edge. In a strip 400 tall, 350 lies in the top cell
    // (300 to 400), which is item 0, and 150 lies in the third cell down, which is item 2.
    down(origin + ve::Vec2(75, 350));
    up(origin + ve::Vec2(75, 350));
    down(origin + ve::Vec2(75, 150));
    up(origin + ve::Vec2(75, 150));
    EXPECT_EQ(room->story(), "click0 click2");
}

TEST_F(ListTest, AFingerGoingUpPullsAnItemOutOfAHorizontalStripAndSidewaysScrollsIt) {
    struct Case {
        float dx, dy;
        bool pulls;
    };
    // A pull needs more than 10 upward and less than 50 to either side. So 10.5 up pulls and 10
    // does not, 49.9 sideways still pulls and 50 does not, and a finger going down 30 pulls
    // nothing out.
    const Case cases[] = {
        {0, 11, true},    {49.9f, 11, true}, {-49.9f, 40, true}, {0, 10.5f, true},
        {50, 11, false},  {-50, 30, false},  {0, 10, false},     {20, -30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        room->calls.clear();
        ListMediator* strip = horizontalStrip(true);
        GameListIconMediator* item = itemOf(strip, 1);
        const ve::Vec2 start = cellCentre(1);
        const ve::Vec2 offset = strip->getTableView()->getContentOffset();
        down(start);
        move(start + ve::Vec2(c.dx, c.dy));
        if (c.pulls) {
            // One move event both starts the pull and is reported as the first drag step, so
            // "pull" and "move" arrive together.
            EXPECT_EQ(room->story(), "began1 pull1 move1");
            EXPECT_FALSE(item->getPicture()->isVisible()) << "the room's drag icon stands in for it";
            EXPECT_TRUE(strip->getTableView()->getIsPulling());
            // These 120 points sideways would scroll the strip if the item were still in it, which
            // is why the offset is compared after them.
            move(start + ve::Vec2(c.dx + 120, c.dy + 80));
            EXPECT_EQ(strip->getTableView()->getContentOffset(), offset) << "a pulled item does not scroll the strip";
            up(start + ve::Vec2(c.dx + 120, c.dy + 80));
            // A pulled item's touch ends with "end" and then also "click", so a room sees a click
            // after every finished pull of this kind and must tell it from a tap.
            EXPECT_EQ(room->story(), "began1 pull1 move1 end1 click1");
            EXPECT_FALSE(strip->getTableView()->getIsPulling());
        } else {
            // Going twice as far sideways shows that a touch which did not pull at first does not
            // turn into a pull on a later move.
            move(start + ve::Vec2(c.dx * 2, c.dy));
            up(start + ve::Vec2(c.dx * 2, c.dy));
            EXPECT_EQ(room->story().find("pull"), std::string::npos) << room->story();
        }
        // The next strip is built at the same origin, so this one has to leave first or both would
        // lie under the same finger.
        strip->removeFromParent();
        step(1);
    }
}

TEST_F(ListTest, AFingerGoingSidewaysPullsAnItemOutOfAVerticalStrip) {
    struct Case {
        float dx, dy;
        bool pulls;
    };
    // Either sideways direction pulls here, while a horizontal strip gives its items up in one
    // direction. 51 sideways is enough and 50.9 is not, and the finger must stay under 50 along
    // the strip, so 49.9 passes and 50 fails.
    const Case cases[] = {
        {51, 0, true}, {-60, 49.9f, true}, {50.9f, 0, false}, {80, 50, false}, {0, 40, false},
    };
    const ve::Vec2 origin(300, 100), start = origin + ve::Vec2(75, 350);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        room->calls.clear();
        ListMediator* strip = makeStrip(makeItems(6, 80, 60), true, ve::Size(150, 400), true, origin);
        down(start);
        move(start + ve::Vec2(c.dx, c.dy));
        up(start + ve::Vec2(c.dx, c.dy));
        // The click arrives even when nothing was pulled, because a pull-out strip reports the end
        // of a touch that moved as long as the touched cell is still in view.
        EXPECT_EQ(room->story(), c.pulls ? "began0 pull0 move0 end0 click0" : "began0 click0");
        strip->removeFromParent();
        step(1);
    }
}

TEST_F(ListTest, ATouchThatScrolledEndsWithTheItemsClickOnlyInAPullOutStrip) {
    // The touch begins on item 2. A cell that scrolled out of view is no longer the item's: the strip
    // may show another item in it by the time the finger lifts, and that item was not touched.
    struct Case {
        bool pullOut;
        float travel;
        const char* story;
    };
    // After a scroll of 120 the cell of item 2, at 200 to 300, shows at 80 to 180 and can still be
    // clicked. After 400 it would lie at -200 to -100, outside the strip, so its click is dropped.
    // A plain strip drops the click in both cases.
    const Case cases[] = {
        {true, -120, "began2 click2"},
        {false, -120, ""},
        {true, -400, "began2"},  // cells 4..7 in view: the cell item 2 was in has left it
        {false, -400, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.pullOut ? "pull-out strip" : "plain strip") << " by " << c.travel);
        room->calls.clear();
        ListMediator* strip = horizontalStrip(c.pullOut);
        ListTableView* table = strip->getTableView();
        const ve::Vec2 start = cellCentre(2);
        down(start);
        // Moves come 60 apart and the closing one lands exactly on the travel: -400 is reached
        // through -360, while for -120 the closing move repeats the last point and adds no
        // distance.
        for (float x = -60; x >= c.travel; x -= 60) move(start + ve::Vec2(x, 0));
        move(start + ve::Vec2(c.travel, 0));
        EXPECT_LT(table->getContentOffset().x, 0) << "the strip scrolled";
        EXPECT_TRUE(table->getIsPulled()) << "the scroll took the touched cell away";
        up(start + ve::Vec2(c.travel, 0));
        // The cell the touch began on, not the one under the finger now, and the mark tells the room.
        EXPECT_EQ(room->story(), c.story);
        // The mark outlives the finger, so a room can read it inside its click hook to tell a
        // scroll's click from a real tap.
        EXPECT_TRUE(table->getIsPulled());
        strip->removeFromParent();
        step(1);
    }
}

TEST_F(ListTest, APullOutStripGivesTheTappedPictureItsNormalLookBack) {
    for (bool pullOut : {true, false}) {
        SCOPED_TRACE(pullOut ? "pull-out strip" : "plain strip");
        ListMediator* strip = horizontalStrip(pullOut);
        ve::Sprite* picture = itemOf(strip, 0)->getPicture();
        // The recording room does not restyle anything, so the pressed look is set by hand before
        // the touch.
        picture->setScale(1.2f);  // pressed, as the rooms show it
        picture->setColor(ve::Color3B(100, 100, 100));
        down(cellCentre(0));
        up(cellCentre(0));
        // A quarter of a second leaves room for the look to come back gradually. A plain strip
        // leaves the picture as it was, so there the room has to restore it.
        step(15);
        EXPECT_FLOAT_EQ(picture->getScale(), pullOut ? 1.0f : 1.2f);
        EXPECT_EQ(picture->getColor(), pullOut ? ve::Color3B::WHITE : ve::Color3B(100, 100, 100));
        strip->removeFromParent();
        step(1);
    }
}

TEST_F(ListTest, AFrozenStripNeitherScrollsNorPullsButStillReportsATap) {
    for (bool pullOut : {false, true}) {
        SCOPED_TRACE(pullOut ? "pull-out strip" : "plain strip");
        room->calls.clear();
        ListMediator* strip = horizontalStrip(pullOut);
        ListTableView* table = strip->getTableView();
        table->setIsScrolling(false);
        const ve::Vec2 offset = table->getContentOffset();
        down(cellCentre(1));
        // 40 up with no sideways travel meets the pull rule, so the frozen state alone holds the
        // item back.
        move(cellCentre(1) + ve::Vec2(0, 40));     // would pull
        move(cellCentre(1) + ve::Vec2(-150, 40));  // would scroll
        move(cellCentre(1) + ve::Vec2(-250, 0));
        EXPECT_EQ(table->getContentOffset(), offset);
        EXPECT_FALSE(table->getIsPulled());
        up(cellCentre(1) + ve::Vec2(-250, 0));
        // The finger lifts at window x 0, left of the strip that starts at 100, and still item 1
        // is clicked: with no scroll the touch counts as a tap on the cell it began on.
        EXPECT_EQ(room->story(), pullOut ? "began1 click1" : "click1");
        step(60);
        EXPECT_EQ(table->getContentOffset(), offset) << "no fling either";
        // Unfrozen, the same finger scrolls.
        table->setIsScrolling(true);
        down(cellCentre(1));
        move(cellCentre(1) + ve::Vec2(-60, 0));
        move(cellCentre(1) + ve::Vec2(-150, 0));
        EXPECT_NE(table->getContentOffset(), offset);
        up(cellCentre(1) + ve::Vec2(-150, 0));
        strip->removeFromParent();
        step(1);
    }
}

TEST_F(ListTest, AHiddenStripStillTellsWhereATouchBeganButChoosesNothing) {
    ListMediator* strip = horizontalStrip(true);
    strip->setVisible(false);
    down(cellCentre(3));
    up(cellCentre(3));
    // Hiding the strip suppresses the choice and not the start: the began hook and the remembered
    // cell work as usual, and the click is held back.
    EXPECT_EQ(room->story(), "began3");
    EXPECT_EQ(strip->getTableView()->getTouchBeganCell(), strip->getTableView()->cellAtIndex(3));
}

TEST_F(ListTest, AStripHiddenUnderTheFingerReportsNothingAndTakesTheNextFinger) {
    // Shown, this touch would end with a click of item 1 (a pull-out strip reports every touch's end).
    ListMediator* strip = horizontalStrip(true);
    down(cellCentre(1), 1);
    move(cellCentre(1) + ve::Vec2(-60, 0), 1);
    // The table alone is hidden, in the middle of a touch it already follows. The lift must still
    // release that touch inside the table even though the room hears nothing of it.
    strip->getTableView()->setVisible(false);
    up(cellCentre(1) + ve::Vec2(-60, 0), 1);
    EXPECT_EQ(room->story(), "began1");
    strip->getTableView()->setVisible(true);
    step(60);
    // Another finger id: the strip must not still be following the first one.
    const ve::Vec2 at = cellCentre(2) + ve::Vec2(strip->getTableView()->getContentOffset().x, 0);
    down(at, 2);
    up(at, 2);
    EXPECT_EQ(room->story(), "began1 began2 click2");
}

TEST_F(ListTest, APullCutShortEndsAndTheNextTouchScrollsAgain) {
    ListMediator* strip = horizontalStrip(true);
    ListTableView* table = strip->getTableView();
    down(cellCentre(1));
    move(cellCentre(1) + ve::Vec2(0, 30));
    dispatcher()->cancelAllTouches();
    // A cancelled pull reports "end" without the "click" that follows a lifted finger, so the room
    // can drop its drag icon without taking the item as chosen.
    EXPECT_EQ(room->story(), "began1 pull1 move1 end1");
    // While this flag is set, moves do not scroll the strip, so leaving it set would lock the
    // strip for the next touch.
    EXPECT_FALSE(table->getIsPulling());

    room->calls.clear();
    down(cellCentre(2));
    move(cellCentre(2) + ve::Vec2(-60, 0));
    move(cellCentre(2) + ve::Vec2(-120, 0));
    EXPECT_LT(table->getContentOffset().x, 0);
    up(cellCentre(2) + ve::Vec2(-120, 0));
    EXPECT_EQ(room->story(), "began2 click2");
}

TEST_F(ListTest, CellsTakenBackIntoViewHoldTheirOwnItem) {
    // 20 cells of 100 in 400: scrolling to the far end and back recycles every cell at least once.
    ListMediator* strip = horizontalStrip(false, 20);
    ListTableView* table = strip->getTableView();
    // -1600 is the far end (400 - 2000). -750 and -1230 stop between cells, so a cut cell shows at
    // each edge, and the jumps go both ways.
    for (float x : {-1600.0f, -750.0f, 0.0f, -1230.0f}) {
        SCOPED_TRACE(testing::Message() << "offset " << x);
        table->setContentOffset(ve::Vec2(x, 0));
        for (ve::TableViewCell* cell : table->getCellsInUse()) {
            // Exactly one child proves that a reused cell let go of its earlier item before taking
            // the new one.
            ASSERT_EQ(cell->getChildrenCount(), 1u);
            EXPECT_EQ(cell->getChildren()[0], strip->itemAt(cell->getIdx()));
        }
        room->calls.clear();
        // The second cell from the left is tapped, as the first may be cut off. At -750 cell 7
        // shows half, so k is 8, whose centre is 850 - 750 = 100 inside the strip.
        const int k = int(-x / 100) + 1;
        const ve::Vec2 at = cellCentre(k) + ve::Vec2(x, 0);
        down(at);
        up(at);
        EXPECT_EQ(room->story(), "click" + std::to_string(k));
    }
}

TEST_F(ListTest, ARoomMayTakeTheStripAwayInAnyOfItsHooks) {
    // A tap, then a pull; the room removes the strip when the named hook arrives.
    for (const char* hook : {"began", "click", "pull", "move", "end"}) {
        SCOPED_TRACE(hook);
        room->calls.clear();
        ListMediator* strip = horizontalStrip(true);
        // The parent check keeps the strip from being removed twice when the same hook comes
        // again.
        room->afterHook = [strip, wanted = std::string(hook)](const std::string& h) {
            if (h == wanted && strip->getParent()) strip->removeFromParent();
        };
        // The tap gives began and click, the pull gives began, pull, move, end and click. Removal
        // at "pull" must hold back the move due from the same event, and removal at "end" the
        // click that would follow it.
        down(cellCentre(0));
        up(cellCentre(0));
        down(cellCentre(0));
        move(cellCentre(0) + ve::Vec2(0, 40));
        move(cellCentre(0) + ve::Vec2(0, 80));
        up(cellCentre(0) + ve::Vec2(0, 80));
        // The function holds this round's strip by plain pointer, so it must not outlast the
        // round.
        room->afterHook = nullptr;
        EXPECT_EQ(room->calls.back().hook, hook) << "nothing reaches the room once the strip is gone";
        step(1);
    }
}

TEST_F(ListTest, SlidesGoToEitherEndOfTheStrip) {
    // Horizontal 8 x 100 in 400: offsets -400 .. 0. Vertical 6 x 100 in 400: offsets -200 .. 0, the
    // first cell shown at -200.
    ListMediator* across = horizontalStrip(false);
    ListMediator* column = makeStrip(makeItems(6, 80, 60), true, ve::Size(150, 400), false, ve::Vec2(550, 100));
    EXPECT_EQ(across->getListMinContentOffset(), ve::Vec2(-400, 0));
    EXPECT_EQ(column->getListMinContentOffset(), ve::Vec2(0, -200));
    EXPECT_EQ(across->getListMaxContentOffset(), ve::Vec2(0, 0));

    across->runSlideEnd(ve::Vec2(0, 150));
    column->runSlideEnd(ve::Vec2(0, 400));
    // These slides land at once, with no frame stepped in between.
    EXPECT_EQ(across->getTableView()->getContentOffset(), ve::Vec2(-400, 0));
    EXPECT_EQ(column->getTableView()->getContentOffset(), ve::Vec2(0, 0));

    across->runStartSlideEnd();
    column->runEndSlideStart();
    // The animated slides have only been started, so both strips still stand at the far end until
    // frames run.
    EXPECT_EQ(across->getTableView()->getContentOffset(), ve::Vec2(-400, 0));
    EXPECT_EQ(column->getTableView()->getContentOffset(), ve::Vec2(0, 0));
    // After 15 frames (0.25 s) the slide is still under way, and after 35 (about 0.58 s) it is
    // over. No action may remain then, or it could overwrite an offset set later.
    step(15);
    EXPECT_EQ(column->getTableView()->getContainer()->getNumberOfRunningActions(), 1u) << "still sliding";
    step(20);
    EXPECT_EQ(across->getTableView()->getContentOffset(), ve::Vec2(0, 0));
    EXPECT_EQ(column->getTableView()->getContentOffset(), ve::Vec2(0, -200));
    EXPECT_EQ(column->getTableView()->getContainer()->getNumberOfRunningActions(), 0u);
}

} // namespace
} // namespace lists_test
