// Table and scroll views: layout from the data source, offset range, showing and recycling cells,
// touched cells through real touches, fling, bounce, animated offsets, clipping, and a subclass that
// builds on the table's own touch handlers.
#include <string>
#include <vector>

#include "ComponentTest.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TableView.h"

namespace {

using ve::Size;
using ve::TableView;
using ve::TableViewCell;
using ve::Vec2;
using Phase = ve::EventDispatcher::TouchPhase;

// Checks a scrolling table against a data source and delegate that the tests own. Cells answers
// the table's questions from a list of sizes and notes the calls it gets back, while the fixture
// builds tables over it and sends touches through the director's dispatcher. Tests then compare
// offsets, the cells in use and the notes. The sizes have to be filled before a table asks for
// them, and a table must be in the running scene before it is touched or drawn. One Cells object
// serves all tables of a test, so its notes and counters carry over until cleared.
class Cells : public ve::TableViewDataSource, public ve::TableViewDelegate {
public:
    // at() throws for an index outside the list; a negative one turns into a huge unsigned number
    // and is caught as well.
    Size tableCellSizeForIndex(TableView*, long idx) override { return sizes.at(std::size_t(idx)); }
    TableViewCell* tableCellAtIndex(TableView* table, long idx) override {
        // A recycled cell is taken before a new one is made, so `created` counts only the times
        // the table had none to give back.
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++created;
            // Added only to new cells, since a reused one still has its picture from before.
            if (withPictures) cell->addChild(ve::Sprite::create("cell.png"));
        }
        // Set on reused cells too, as they may come from a row of another size.
        cell->setContentSize(sizes.at(std::size_t(idx)));
        return cell;
    }
    long numberOfCellsInTableView(TableView*) override { return long(sizes.size()); }

    void tableCellTouched(TableView*, TableViewCell* cell) override { note("touched", cell); }
    void tableCellHighlight(TableView*, TableViewCell* cell) override { note("highlight", cell); }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override { note("unhighlight", cell); }
    // Stores the index and not the cell, because the same cell object soon serves another row.
    void tableCellWillRecycle(TableView*, TableViewCell* cell) override { recycled.push_back(cell->getIdx()); }
    void scrollViewDidScroll(ve::ScrollView*) override { ++scrolls; }

    void note(const char* what, TableViewCell* cell) {
        events.push_back(std::string(what) + " " + std::to_string(cell->getIdx()));
    }

    std::vector<Size> sizes;
    bool withPictures = false;
    int created = 0, scrolls = 0;
    std::vector<std::string> events;
    std::vector<long> recycled;
};

// A view that freezes its moves while told to: it adds a flag on top of the table's own handlers,
// as the item strips do.
class FreezableTable : public TableView {
public:
    // create() would give a plain TableView, so the steps are taken by hand. reloadData() comes
    // last because it needs the source already in place.
    static FreezableTable* make(Cells* cells, const Size& size) {
        auto* table = new FreezableTable();
        table->initWithViewSize(size);
        table->autorelease();
        table->setDataSource(cells);
        table->setTableDelegate(cells);
        table->reloadData();
        return table;
    }
    // Replaces the table's handler instead of calling it. While frozen it returns before the
    // scroll code sees the move, so the touch still counts as a tap when it ends.
    void onTouchMoved(ve::Touch* touch, ve::Event* event) override {
        if (frozen) return;
        scrollViewTouchMoved(touch, event);  // the plain scroll, then the table's own rule by hand
        // Asked after the scroll call, which is what decides whether this touch has become a move.
        if (getTouchedCell() && isTouchMoved()) {
            movedAway = getTouchedCell()->getIdx();
            getTableDelegate()->tableCellUnhighlight(this, getTouchedCell());
            // Cleared last, since the two lines above still need the cell. With no touched cell
            // left, lifting the finger reports no touch.
            setTouchedCell(nullptr);
        }
    }
    bool frozen = false;
    long movedAway = -1;
};

class TableViewTest : public ComponentTest {
protected:
    // A table of ten 100 × 100 cells in a 100 × 250 view, filled from the top down.
    TableView* tenRows(TableView::Direction direction = TableView::Direction::VERTICAL) {
        // Gives back all ten rows even when a test has shortened the list before.
        cells.sizes.assign(10, Size(100, 100));
        // The view is 250 long in the scroll direction and the content 1000, so offsets run from
        // -750 to 0.
        TableView* table = TableView::create(&cells, direction == TableView::Direction::VERTICAL ? Size(100, 250)
                                                                                                    : Size(250, 100));
        table->setDirection(direction);
        table->setTableDelegate(&cells);
        table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
        // Setting direction and fill order lays the table out again and may recycle cells; tests
        // want only what happens afterwards.
        cells.recycled.clear();
        return table;
    }

    static std::vector<long> shown(const TableView* table) {
        std::vector<long> idx;
        for (TableViewCell* cell : table->getCellsInUse()) idx.push_back(cell->getIdx());
        return idx;
    }

    // Goes through the director's dispatcher and not straight to the table's handlers, so hit
    // testing and delivery are covered too.
    static void touch(Phase phase, const Vec2& at, int id = 0) {
        ve::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, id, at);
    }

    // A finger that comes down at `from` and moves by `by` in `moves` equal steps, one frame apart.
    static void drag(const Vec2& from, const Vec2& by, int moves) {
        touch(Phase::BEGAN, from);
        for (int i = 1; i <= moves; ++i) {
            // Each point is worked out from the start and not added up, so the last move lands on
            // `from + by` and the touch ends there without a further move.
            touch(Phase::MOVED, from + by * (float(i) / float(moves)));
            // A frame passes after each move, which gives the drag a speed and not just a
            // distance.
            step();
        }
        touch(Phase::ENDED, from + by);
    }

    Cells cells;
};

TEST_F(TableViewTest, CellsAreSizedAndPlacedFromTheDataSource) {
    cells.sizes = {Size(80, 100), Size(140, 100), Size(100, 100), Size(100, 100)};
    TableView* row = TableView::create(&cells, Size(250, 100));
    row->setDirection(TableView::Direction::HORIZONTAL);
    // 80 + 140 + 100 + 100 = 420, with the cells starting at 0, 80, 220 and 320. A view 250 wide
    // therefore just reaches the third cell.
    EXPECT_EQ(row->getContainer()->getContentSize(), Size(420, 100));
    EXPECT_EQ(row->offsetFromIndex(1), Vec2(80, 0));
    EXPECT_EQ(row->offsetFromIndex(2), Vec2(220, 0));
    EXPECT_EQ(shown(row), (std::vector<long>{0, 1, 2}));
    // A cell owns its start but not its end: 219 is still in cell 1, 220 is in cell 2. 500 lies
    // past the 420 of content and gives -1.
    EXPECT_EQ(row->indexFromOffset(Vec2(219, 50)), 1);
    EXPECT_EQ(row->indexFromOffset(Vec2(220, 50)), 2);
    EXPECT_EQ(row->indexFromOffset(Vec2(500, 50)), -1);

    TableView* column = tenRows();
    EXPECT_EQ(column->getContentOffset(), Vec2(0, -750));  // the top, where the first cell is
    EXPECT_EQ(shown(column), (std::vector<long>{0, 1, 2}));
    // From the top down, row i sits at 1000 - 100 × (i + 1): row 0 at 900, row 2 at 700.
    EXPECT_EQ(column->cellAtIndex(0)->getPosition(), Vec2(0, 900));
    EXPECT_EQ(column->cellAtIndex(2)->getPosition(), Vec2(0, 700));
    EXPECT_EQ(column->indexFromOffset(Vec2(50, 950)), 0);

    // Now row i sits at 100 × i. The view still shows container y 750..1000, which are the last
    // rows in this order.
    column->setVerticalFillOrder(TableView::VerticalFillOrder::BOTTOM_UP);
    EXPECT_EQ(column->cellAtIndex(7)->getPosition(), Vec2(0, 700));
    EXPECT_EQ(shown(column), (std::vector<long>{7, 8, 9}));
}

TEST_F(TableViewTest, OffsetsAreClampedToTheirRange) {
    struct Case { TableView::Direction direction; Vec2 asked, got; };
    // The scroll axis is held within -750..0 and the other axis at 0, so the 30 and the 10 asked
    // for there vanish.
    const Case cases[] = {
        {TableView::Direction::VERTICAL, Vec2(0, 100), Vec2(0, 0)},
        {TableView::Direction::VERTICAL, Vec2(0, -5000), Vec2(0, -750)},
        {TableView::Direction::VERTICAL, Vec2(30, -300), Vec2(0, -300)},
        {TableView::Direction::HORIZONTAL, Vec2(-5000, 0), Vec2(-750, 0)},
        {TableView::Direction::HORIZONTAL, Vec2(40, 10), Vec2(0, 0)},
    };
    for (const Case& c : cases) {
        TableView* table = tenRows(c.direction);
        table->setContentOffset(c.asked);
        EXPECT_EQ(table->getContentOffset(), c.got) << c.asked.x << "," << c.asked.y;
    }
    TableView* table = tenRows();
    cells.sizes.resize(2);  // shorter than the view: the one offset is 0
    // The table learns of the shorter list only here. Two rows fill 200 of 250, so row 0 sits at
    // 250 - 100 = 150.
    table->reloadData();
    EXPECT_EQ(table->getMinContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(shown(table), (std::vector<long>{0, 1}));
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 150));  // still from the top
}

TEST_F(TableViewTest, CellsThatLeaveTheViewAreRecycledAndReused) {
    TableView* table = tenRows();
    EXPECT_EQ(cells.created, 3);
    table->setContentOffset(Vec2(0, 0));  // the bottom of the content: the last rows
    // At offset 0 the view covers container y 0..250, and row 7 at 200..300 is partly in it.
    EXPECT_EQ(shown(table), (std::vector<long>{7, 8, 9}));
    EXPECT_EQ(cells.recycled, (std::vector<long>{0, 1, 2}));
    // No new cell although all three rows changed: the ones leaving must be recycled before the
    // ones arriving are asked for.
    EXPECT_EQ(cells.created, 3);
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 3u);

    table->setContentOffset(Vec2(0, -380));  // shows container y 380..630: rows 3 to 6
    EXPECT_EQ(shown(table), (std::vector<long>{3, 4, 5, 6}));
    // Four rows cross the view here and only three cells existed, so one more is made.
    EXPECT_EQ(cells.created, 4);
}

TEST_F(TableViewTest, TouchedCellEventsFollowTheFinger) {
    struct Case { const char* name; Vec2 down; Vec2 move; std::vector<std::string> events; };
    // Row 0 is at the top of the view, y 150..250.
    const std::vector<Case> cases = {
        {"tap", Vec2(50, 200), Vec2(0, 0), {"highlight 0", "unhighlight 0", "touched 0"}},
        {"small slip", Vec2(50, 200), Vec2(0, 5), {"highlight 0", "unhighlight 0", "touched 0"}},
        {"scroll", Vec2(50, 200), Vec2(0, 30), {"highlight 0", "unhighlight 0"}},
        {"outside the view", Vec2(150, 200), Vec2(0, 0), {}},
    };
    for (const Case& c : cases) {
        // The table of the case before must be gone, or it would take the touch as well.
        scene->removeAllChildren();
        cells.events.clear();
        TableView* table = tenRows();
        scene->addChild(table);
        touch(Phase::BEGAN, c.down);
        // A tap sends no move at all. A slip of 5 still counts as a tap while 30 makes it a
        // scroll, so the limit lies between them.
        if (c.move != Vec2(0, 0)) touch(Phase::MOVED, c.down + c.move);
        touch(Phase::ENDED, c.down + c.move);
        EXPECT_EQ(cells.events, c.events) << c.name;
    }
}

TEST_F(TableViewTest, ASecondFingerUnhighlightsAndNoCellIsTouched) {
    TableView* table = tenRows();
    scene->addChild(table);
    touch(Phase::BEGAN, Vec2(50, 200), 0);
    // The second finger comes down on row 1, at y 50..150, yet no highlight follows, and neither
    // lift counts as a touch.
    touch(Phase::BEGAN, Vec2(50, 100), 1);
    touch(Phase::ENDED, Vec2(50, 100), 1);
    touch(Phase::ENDED, Vec2(50, 200), 0);
    EXPECT_EQ(cells.events, (std::vector<std::string>{"highlight 0", "unhighlight 0"}));
}

TEST_F(TableViewTest, AFlingSlowsDownAndStopsInsideTheRange) {
    TableView* table = tenRows();
    scene->addChild(table);
    drag(Vec2(50, 20), Vec2(0, 100), 5);  // up by 20 a frame: the content follows upwards
    // The first entry is taken at release, so every later gain comes from coasting and not from
    // the finger.
    std::vector<float> offsets{table->getContentOffset().y};
    for (int i = 0; i < 200; ++i) {
        step();
        offsets.push_back(table->getContentOffset().y);
    }
    float lastGain = 1e9f;
    std::size_t stoppedAt = 0;
    for (std::size_t i = 1; i < offsets.size(); ++i) {
        float gain = offsets[i] - offsets[i - 1];
        EXPECT_GE(gain, 0) << i;
        // Each frame may gain no more than the one before, with a little room for rounding. The
        // huge starting value lets the first gain pass.
        EXPECT_LE(gain, lastGain + 1e-3f) << i;
        lastGain = gain;
        // Keeps the first frame without a gain. Zero means none yet, so a fling that never stops
        // also fails the check below.
        if (gain == 0 && !stoppedAt) stoppedAt = i;
    }
    EXPECT_GT(stoppedAt, 10u);  // it coasted for a while
    EXPECT_GT(offsets.back(), offsets.front() + 100);
    EXPECT_LE(offsets.back(), 0);
    EXPECT_GE(offsets.back(), -750);
}

TEST_F(TableViewTest, ABounceableViewOvershootsWhileDraggedAndReturns) {
    for (bool bounceable : {true, false}) {
        scene->removeAllChildren();
        TableView* table = tenRows();
        table->setBounceable(bounceable);
        scene->addChild(table);
        touch(Phase::BEGAN, Vec2(50, 200));
        for (int i = 1; i <= 4; ++i) touch(Phase::MOVED, Vec2(50, 200 - 20.0f * i));  // pulls the top down
        // Read before the finger lifts, because the way back starts then. The pull of 80 goes
        // beyond the -750 limit, which only a bounceable view may pass.
        float dragged = table->getContentOffset().y;
        touch(Phase::ENDED, Vec2(50, 120));
        // 40 frames, two thirds of a second, have to be enough for the return.
        step(40);
        if (bounceable) EXPECT_LT(dragged, -750);
        else EXPECT_EQ(dragged, -750);
        EXPECT_NEAR(table->getContentOffset().y, -750, 1e-3) << bounceable;
    }
}

TEST_F(TableViewTest, AnAnimatedOffsetRunsOnTheContainerAndShowsTheCellsOnTheWay) {
    TableView* table = tenRows();
    scene->addChild(table);
    table->setContentOffsetInDuration(Vec2(0, -300), 0.5f);
    EXPECT_EQ(table->getContainer()->getNumberOfRunningActions(), 1u);
    // Half of the 30 frames the action takes; the 20 further on go past its end.
    step(15);
    float halfway = table->getContentOffset().y;
    EXPECT_GT(halfway, -750);
    EXPECT_LT(halfway, -300);
    // Taken in mid-flight, so the check below proves that the delegate hears of the movement while
    // the action runs.
    int scrolls = cells.scrolls;
    step(20);
    EXPECT_GT(cells.scrolls, scrolls);
    EXPECT_NEAR(table->getContentOffset().y, -300, 1e-3);
    EXPECT_EQ(table->getContainer()->getNumberOfRunningActions(), 0u);
    // The view covers container y 300..550. Row 7 ends exactly at 300 and does not count as shown.
    EXPECT_EQ(shown(table), (std::vector<long>{4, 5, 6}));
}

TEST_F(TableViewTest, ContentIsClippedToTheView) {
    writePicture("cell.png", 100, 100);
    // Must be set before the table is made, since cells get their picture when they are created.
    cells.withPictures = true;
    ve::Node* holder = ve::Node::create();
    // Away from the origin, so the expected clip shows that the parent's position is counted in.
    holder->setPosition(10, 20);
    scene->addChild(holder);
    TableView* table = tenRows();
    holder->addChild(table);
    ve::RecordingRenderer renderer;
    ve::Director::getInstance()->drawScene(renderer);
    ASSERT_EQ(renderer.draws().size(), 3u);
    for (const auto& draw : renderer.draws()) {
        EXPECT_EQ(draw.clipDepth, 1);
        EXPECT_EQ(draw.clip, ve::Rect(10, 20, 100, 250));
    }
    // The clip has to be taken off again after the table, or it would cut whatever is drawn next.
    EXPECT_EQ(renderer.clipDepth(), 0);
}

TEST_F(TableViewTest, ASubclassExtendsTheTableHandlers) {
    cells.sizes.assign(10, Size(100, 100));
    FreezableTable* table = FreezableTable::make(&cells, Size(100, 250));
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    scene->addChild(table);

    table->frozen = true;  // moves do nothing: no scroll, and the tap still counts
    // Enough movement to scroll if the table saw it; the frozen handler hides it, so the offset
    // stays and the tap is reported.
    drag(Vec2(50, 200), Vec2(0, -40), 2);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -750));
    EXPECT_EQ(cells.events, (std::vector<std::string>{"highlight 0", "unhighlight 0", "touched 0"}));

    cells.events.clear();
    table->frozen = false;
    drag(Vec2(50, 200), Vec2(0, 40), 2);
    EXPECT_EQ(table->movedAway, 0);
    // One unhighlight and no touch: the override reported it and cleared the cell, so the end of
    // the touch has nothing left to report.
    EXPECT_EQ(cells.events, (std::vector<std::string>{"highlight 0", "unhighlight 0"}));
}

} // namespace
