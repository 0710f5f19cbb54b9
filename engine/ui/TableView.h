// A scroll view that shows a list of cells from a data source, creating cells only for the indices in
// view and recycling those that leave it. A vertical table fills from the bottom up unless told to fill
// from the top down. The content is at least as long as the view, so the first cell of a short
// top-down table sits at the top. Its touch handlers add the touched cell to the scroll view's:
// highlighted when a single finger comes down on it, unhighlighted and forgotten once the finger
// scrolls, and reported as touched when the finger lifts.
#pragma once
#include <vector>

#include "engine/core/RefVector.h"
#include "engine/ui/ScrollView.h"

namespace ve {

class TableView;

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    long getIdx() const { return _idx; }
    void setIdx(long idx) { _idx = idx; }
    // Prepares a recycled cell for another index.
    void reset() { _idx = -1; }

private:
    long _idx = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, long idx) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView* table) { return Size::ZERO; }
    virtual TableViewCell* tableCellAtIndex(TableView* table, long idx) = 0;
    virtual long numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {}
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    bool initWithViewSize(const Size& viewSize, Node* container = nullptr);
    void setDirection(Direction direction) override;
    ~TableView() override;

    void setDataSource(TableViewDataSource* source) { _dataSource = source; }
    TableViewDataSource* getDataSource() const { return _dataSource; }
    void setTableDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getTableDelegate() const { return _tableDelegate; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }

    // Drops every cell and asks the data source again.
    void reloadData();
    void updateCellAtIndex(long idx);
    // The cell shown for the index, or none.
    TableViewCell* cellAtIndex(long idx) const;
    // A recycled cell, or none.
    TableViewCell* dequeueCell();
    // Cells in view, in the order the view holds them.
    const RefVector<TableViewCell>& getCellsInUse() const { return _cellsUsed; }
    // Index of the cell at a point in the container's space, or -1.
    long indexFromOffset(const Vec2& offset) const;
    Vec2 offsetFromIndex(long idx) const;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    // Finishes a factory: initialises the new table, gives it its data source and cells, and hands it to
    // the release pool; destroys it and answers none when it cannot be initialised.
    template <class T>
    static T* finishCreate(T* table, TableViewDataSource* dataSource, const Size& viewSize) {
        return prepareCreated(table, dataSource, viewSize) ? table : nullptr;
    }
    void onScroll() override;
    void updateContentSize();
    static bool prepareCreated(TableView* table, TableViewDataSource* dataSource, const Size& viewSize);
    void updateCellPositions();
    TableViewCell* getTouchedCell() const { return _touchedCell; }
    void setTouchedCell(TableViewCell* cell) { _touchedCell = cell; }
    // The cell under a touch, in the scrolled content, or none.
    TableViewCell* cellAtTouch(const Touch* touch) const;
    // The plain scroll-view handling of a touch, for views that extend the table's own.
    bool scrollViewTouchBegan(Touch* touch, Event* event) { return ScrollView::onTouchBegan(touch, event); }
    void scrollViewTouchMoved(Touch* touch, Event* event) { ScrollView::onTouchMoved(touch, event); }
    void scrollViewTouchEnded(Touch* touch, Event* event) { ScrollView::onTouchEnded(touch, event); }
    void scrollViewTouchCancelled(Touch* touch, Event* event) { ScrollView::onTouchCancelled(touch, event); }

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    VerticalFillOrder _fillOrder = VerticalFillOrder::BOTTOM_UP;
    TableViewCell* _touchedCell = nullptr;
    RefVector<TableViewCell> _cellsUsed, _cellsFreed;
    std::vector<float> _cellsPositions;  // start of each cell along the scrolling axis, then the end

private:
    long cellCount() const;
    Size cellSize(long idx);
    // Distance along the list from the first cell's edge for a point of the container.
    float alongFromContainer(const Vec2& point) const;
    long indexAlong(float along) const;
    void moveCellOutOfSight(TableViewCell* cell);
    void placeCell(long idx, TableViewCell* cell);

    Direction _laidOutDirection = Direction::NONE;
};

} // namespace ve
