// Table view: cell layout along the scrolling axis, showing and recycling cells as the offset
// changes, and the touched-cell handling on top of the scroll view's touches.
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/core/Create.h"
#include "engine/input/Touch.h"

namespace ve {

TableViewCell* TableViewCell::create() { return createAutoreleased<TableViewCell>(); }

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    return finishCreate(new TableView(), dataSource, viewSize);
}

bool TableView::prepareCreated(TableView* table, TableViewDataSource* dataSource, const Size& viewSize) {
    if (!table->initWithViewSize(viewSize)) {
        delete table;
        return false;
    }
    table->autorelease();
    table->setDataSource(dataSource);
    table->reloadData();
    return true;
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    _direction = Direction::VERTICAL;
    return true;
}

TableView::~TableView() = default;

void TableView::setDirection(Direction direction) {
    if (direction == _direction) return;
    ScrollView::setDirection(direction);
    reloadData();
}

void TableView::setTableDelegate(TableViewDelegate* delegate) {
    _tableDelegate = delegate;
    setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == _fillOrder) return;
    _fillOrder = order;
    if (!_cellsUsed.empty()) reloadData();
}

// ---- layout ----

// The data source's questions take a non-const view (that is their signature), though they change nothing.
long TableView::cellCount() const {
    return _dataSource ? std::max(0L, _dataSource->numberOfCellsInTableView(const_cast<TableView*>(this))) : 0;
}

Size TableView::cellSize(long idx) { return _dataSource ? _dataSource->tableCellSizeForIndex(this, idx) : Size::ZERO; }

void TableView::updateCellPositions() {
    long n = cellCount();
    _cellsPositions.assign(std::size_t(n) + 1, 0.0f);
    bool horizontal = _direction == Direction::HORIZONTAL;
    for (long i = 0; i < n; ++i) {
        Size size = cellSize(i);
        float length = std::max(0.0f, horizontal ? size.width : size.height);
        _cellsPositions[std::size_t(i) + 1] = _cellsPositions[std::size_t(i)] + length;
    }
}

void TableView::updateContentSize() {
    if (!_container) return;
    float total = _cellsPositions.empty() ? 0 : _cellsPositions.back();
    Size size = _direction == Direction::HORIZONTAL ? Size(std::max(total, _viewSize.width), _viewSize.height)
                                                    : Size(_viewSize.width, std::max(total, _viewSize.height));
    _container->setContentSize(size);
    if (_laidOutDirection != _direction) {
        // A new layout starts at the first cell: the left end, or the top of a vertical table.
        _laidOutDirection = _direction;
        setContentOffset(_direction == Direction::HORIZONTAL ? Vec2::ZERO : Vec2(0, getMinContainerOffset().y));
    } else {
        relocateContainer(false);
    }
}

float TableView::alongFromContainer(const Vec2& point) const {
    if (_direction == Direction::HORIZONTAL) return point.x;
    if (_fillOrder == VerticalFillOrder::TOP_DOWN) return _container->getContentSize().height - point.y;
    return point.y;
}

long TableView::indexAlong(float along) const {
    long n = long(_cellsPositions.size()) - 1;
    if (n <= 0) return -1;
    auto after = std::upper_bound(_cellsPositions.begin(), _cellsPositions.end(), along);
    long idx = long(after - _cellsPositions.begin()) - 1;
    return std::clamp(idx, 0L, n - 1);
}

long TableView::indexFromOffset(const Vec2& offset) const {
    long n = long(_cellsPositions.size()) - 1;
    if (n <= 0 || !_container) return -1;
    float along = alongFromContainer(offset);
    if (along < 0 || along >= _cellsPositions.back()) return -1;
    long idx = indexAlong(along);
    Size size = _dataSource ? _dataSource->tableCellSizeForIndex(const_cast<TableView*>(this), idx) : Size::ZERO;
    float cross = _direction == Direction::HORIZONTAL ? offset.y : offset.x;
    float crossSize = _direction == Direction::HORIZONTAL ? size.height : size.width;
    if (cross < 0 || cross > crossSize) return -1;
    return idx;
}

Vec2 TableView::offsetFromIndex(long idx) const {
    long n = long(_cellsPositions.size()) - 1;
    if (idx < 0 || idx >= n) return Vec2::ZERO;
    float start = _cellsPositions[std::size_t(idx)];
    if (_direction == Direction::HORIZONTAL) return Vec2(start, 0);
    if (_fillOrder == VerticalFillOrder::TOP_DOWN && _container) {
        return Vec2(0, _container->getContentSize().height - _cellsPositions[std::size_t(idx) + 1]);
    }
    return Vec2(0, start);
}

// ---- cells ----

TableViewCell* TableView::cellAtIndex(long idx) const {
    for (TableViewCell* cell : _cellsUsed) {
        if (cell->getIdx() == idx) return cell;
    }
    return nullptr;
}

TableViewCell* TableView::dequeueCell() {
    if (_cellsFreed.empty()) return nullptr;
    TableViewCell* cell = _cellsFreed.front();
    cell->retain();
    _cellsFreed.erase(0);
    cell->autorelease();
    return cell;
}

void TableView::moveCellOutOfSight(TableViewCell* cell) {
    RefPtr<TableViewCell> keep(cell);
    if (_tableDelegate) _tableDelegate->tableCellWillRecycle(this, cell);
    if (cell == _touchedCell) _touchedCell = nullptr;
    if (!_cellsFreed.contains(cell)) _cellsFreed.pushBack(cell);
    _cellsUsed.eraseObject(cell);
    cell->reset();
    if (cell->getParent() == _container) _container->removeChild(cell, true);
}

void TableView::placeCell(long idx, TableViewCell* cell) {
    RefPtr<TableViewCell> keep(cell);
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(offsetFromIndex(idx));
    cell->setIdx(idx);
    _cellsFreed.eraseObject(cell);
    _cellsUsed.eraseObject(cell);
    if (cell->getParent() != _container) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        _container->addChild(cell);
    }
    std::size_t at = 0;
    while (at < _cellsUsed.size() && _cellsUsed.at(at)->getIdx() < idx) ++at;
    _cellsUsed.insert(at, cell);
}

void TableView::updateCellAtIndex(long idx) {
    if (idx < 0 || idx >= cellCount() || !_dataSource || !_container) return;
    if (TableViewCell* shown = cellAtIndex(idx)) moveCellOutOfSight(shown);
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    if (cell) placeCell(idx, cell);
}

void TableView::reloadData() {
    RefVector<TableViewCell> shown = _cellsUsed;
    for (TableViewCell* cell : shown) {
        if (_tableDelegate) _tableDelegate->tableCellWillRecycle(this, cell);
        if (!_cellsFreed.contains(cell)) _cellsFreed.pushBack(cell);
        cell->reset();
        if (cell->getParent() == _container) _container->removeChild(cell, true);
    }
    _cellsUsed.clear();
    _touchedCell = nullptr;
    updateCellPositions();
    updateContentSize();
    onScroll();
}

void TableView::onScroll() {
    if (!_container) return;
    long n = long(_cellsPositions.size()) - 1;
    if (n <= 0 || !_dataSource) {
        RefVector<TableViewCell> shown = _cellsUsed;
        for (TableViewCell* cell : shown) moveCellOutOfSight(cell);
        return;
    }
    // The part of the container the view shows, as distances along the list.
    Vec2 offset = getContentOffset();
    float sx = _container->getScaleX() != 0 ? _container->getScaleX() : 1;
    float sy = _container->getScaleY() != 0 ? _container->getScaleY() : 1;
    Vec2 low(-offset.x / sx, -offset.y / sy);
    Vec2 high((-offset.x + _viewSize.width) / sx, (-offset.y + _viewSize.height) / sy);
    float a0 = alongFromContainer(low), a1 = alongFromContainer(high);
    if (a0 > a1) std::swap(a0, a1);
    long first = indexAlong(a0), last = indexAlong(a1);
    // A cell that only touches the far edge is not in view.
    while (last > first && _cellsPositions[std::size_t(last)] >= a1) --last;

    RefVector<TableViewCell> shown = _cellsUsed;
    for (TableViewCell* cell : shown) {
        if (cell->getIdx() < first || cell->getIdx() > last) moveCellOutOfSight(cell);
    }
    for (long i = first; i <= last; ++i) {
        if (!cellAtIndex(i)) updateCellAtIndex(i);
    }
}

// ---- touches ----

TableViewCell* TableView::cellAtTouch(const Touch* touch) const {
    if (!touch || !_container) return nullptr;
    long idx = indexFromOffset(_container->convertTouchToNodeSpace(touch));
    return idx < 0 ? nullptr : cellAtIndex(idx);
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    RefPtr<TableView> keep(this);  // a delegate may take the view off the stage
    if (!isVisible()) return false;
    bool claimed = ScrollView::onTouchBegan(touch, event);
    if (!claimed) return false;
    if (_touchCount == 1) {
        _touchedCell = cellAtTouch(touch);
        if (_touchedCell && _tableDelegate) _tableDelegate->tableCellHighlight(this, _touchedCell);
    } else if (_touchedCell) {
        RefPtr<TableViewCell> cell(_touchedCell);
        _touchedCell = nullptr;
        if (_tableDelegate) _tableDelegate->tableCellUnhighlight(this, cell.get());
    }
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
    RefPtr<TableView> keep(this);
    ScrollView::onTouchMoved(touch, event);
    if (_touchedCell && isTouchMoved()) {
        RefPtr<TableViewCell> cell(_touchedCell);
        _touchedCell = nullptr;
        if (_tableDelegate) _tableDelegate->tableCellUnhighlight(this, cell.get());
    }
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    RefPtr<TableView> keep(this);
    if (_touchedCell && touch) {
        RefPtr<TableViewCell> cell(_touchedCell);
        _touchedCell = nullptr;
        Vec2 local = convertTouchToNodeSpace(touch);
        if (_tableDelegate) {
            if (Rect(0, 0, _viewSize.width, _viewSize.height).containsPoint(local)) {
                _tableDelegate->tableCellUnhighlight(this, cell.get());
            }
            _tableDelegate->tableCellTouched(this, cell.get());
        }
    }
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<TableView> keep(this);
    ScrollView::onTouchCancelled(touch, event);
    if (_touchedCell) {
        RefPtr<TableViewCell> cell(_touchedCell);
        _touchedCell = nullptr;
        if (_tableDelegate) _tableDelegate->tableCellUnhighlight(this, cell.get());
    }
}

} // namespace ve
