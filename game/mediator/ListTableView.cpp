// The item strip's table view: touch-began cells, pulls, the frozen state and the pulled mark layered
// over the engine table's own touch handling.
#include "game/mediator/ListTableView.h"

#include <cmath>

#include "engine/input/Touch.h"

ListTableView* ListTableView::create(ve::TableViewDataSource* dataSource, const ve::Size& viewSize) {
    return finishCreate(new ListTableView(), dataSource, viewSize);
}

void ListTableView::setListDelegate(ListTableViewDelegate* delegate) {
    _listDelegate = delegate;
    setTableDelegate(delegate);
}

ve::TableViewCell* ListTableView::shownCellUnder(const ve::Touch* touch) const {
    for (ve::TableViewCell* cell : getCellsInUse()) {
        const ve::Size& size = cell->getContentSize();
        if (ve::Rect(0, 0, size.width, size.height).containsPoint(cell->convertTouchToNodeSpace(touch))) return cell;
    }
    return nullptr;
}

bool ListTableView::movePullsOut(const ve::Touch* touch) const {
    const ve::Vec2 delta = touch->getLocation() - _touchBeganLocation;
    const int across = int(std::fabs(delta.x));
    if (getDirection() == Direction::HORIZONTAL) return across < PULL_SIDEWAYS_LIMIT && delta.y > PULL_UP_DISTANCE;
    return across > PULL_SIDEWAYS_LIMIT && int(std::fabs(delta.y)) < PULL_SIDEWAYS_LIMIT;
}

bool ListTableView::onTouchBegan(ve::Touch* touch, ve::Event* event) {
    ve::RefPtr<ListTableView> keep(this);  // the delegate may take the strip off the stage
    if (!touch) return false;
    if (_isPulling) {
        // One finger pulls at a time: another finger would take over the pulled item's cell, and the
        // pull would end on the wrong item or never. The pulling finger beginning again lost its end.
        if (touch->getId() != _pullTouchId) return false;
        endPull(touch);
    }
    _touchBeganCell = nullptr;
    // Before the visibility test: a room learns where a touch began even while its strip is hidden.
    if (ve::TableViewCell* cell = shownCellUnder(touch)) {
        _touchBeganCell = cell;
        _touchBeganLocation = touch->getLocation();
        if (_isPullOut && _listDelegate) _listDelegate->tableCellTouchBegan(this, cell, touch);
    }
    return ve::TableView::onTouchBegan(touch, event);
}

void ListTableView::onTouchMoved(ve::Touch* touch, ve::Event* event) {
    if (!_isScrolling || !touch) return;
    ve::RefPtr<ListTableView> keep(this);
    if (_isPullOut && _touchBeganCell && !_isPulling && movePullsOut(touch)) {
        _isPulling = true;
        _pullTouchId = touch->getId();
        if (_listDelegate) _listDelegate->scrollOnTouchBegin(this, _touchBeganCell.get(), touch);
    }
    if (_isPulling) {
        if (_listDelegate) _listDelegate->scrollOnTouchMoved(this, _touchBeganCell.get(), touch);
        return;
    }
    scrollViewTouchMoved(touch, event);
    if (getTouchedCell() && isTouchMoved()) {
        ve::RefPtr<ve::TableViewCell> cell(getTouchedCell());
        setTouchedCell(nullptr);
        if (_tableDelegate) {
            _isPulled = true;
            _tableDelegate->tableCellUnhighlight(this, cell.get());
        }
    }
}

void ListTableView::endPull(ve::Touch* touch) {
    const bool pulling = _isPulling;
    _isPulling = false;
    if (pulling && _touchBeganCell && _listDelegate) _listDelegate->scrollOnTouchEnd(this, _touchBeganCell.get(), touch);
}

void ListTableView::onTouchEnded(ve::Touch* touch, ve::Event* event) {
    ve::RefPtr<ListTableView> keep(this);
    endPull(touch);
    if (!isVisible()) {
        // A strip hidden under the finger reports nothing, but it still lets go of the finger: a finger it
        // kept following would block every later touch on it.
        setTouchedCell(nullptr);
        scrollViewTouchEnded(touch, event);
        return;
    }
    if (!getTouchedCell() && _touchBeganCell && _isPullOut) setTouchedCell(_touchBeganCell.get());
    ve::TableView::onTouchEnded(touch, event);
}

void ListTableView::onTouchCancelled(ve::Touch* touch, ve::Event* event) {
    ve::RefPtr<ListTableView> keep(this);
    // A pull cut short still ends, or the next touch would be taken for its continuation.
    endPull(touch);
    ve::TableView::onTouchCancelled(touch, event);
}
