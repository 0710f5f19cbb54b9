// A scroll view that shows a list of cells from a data source, creating cells only for the indices in
// view and recycling those that leave it. Cells are filled from the top down in a vertical table.
#pragma once
#include <vector>

#include "engine/core/RefVector.h"
#include "engine/scene/ScrollView.h"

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
    void onScroll() override;
    void updateContentSize();
    TableViewCell* getTouchedCell() const { return _touchedCell; }
    void setTouchedCell(TableViewCell* cell) { _touchedCell = cell; }

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    VerticalFillOrder _fillOrder = VerticalFillOrder::BOTTOM_UP;
    TableViewCell* _touchedCell = nullptr;
    RefVector<TableViewCell> _cellsUsed, _cellsFreed;
    std::vector<float> _cellsPositions;
};

} // namespace ve
