// The item strip: building its table view, cell sizes and cells, the events handed to the items, the
// slides to either end, and giving the items up when it leaves the stage.
#include "game/mediator/ListMediator.h"

#include <algorithm>

#include "game/mediator/ListIconMediator.h"

namespace {

// Seconds a slide from one end of the strip to the other takes.
constexpr float kSlideSeconds = 0.5f;
// Cells are never shorter than this along the strip.
constexpr float kMinCellLength = 100.0f;

} // namespace

ListMediator::~ListMediator() {
    // A room may drop the strip from inside one of its events; the table view, kept alive to the end of
    // its touch handler, must not call back into a strip that is gone.
    if (_tableView) {
        _tableView->setListDelegate(nullptr);
        _tableView->setDataSource(nullptr);
    }
    releaseItems();
}

ve::Node* ListMediator::getCallBackNode() const { return _callBackNode; }
void ListMediator::setCallBackNode(ve::Node* node) { _callBackNode = node; }

void ListMediator::releaseItems() {
    for (ListIconMediator*& item : _items) {
        if (item) item->release();
        item = nullptr;
    }
}

void ListMediator::setListView(const std::vector<ListIconMediator*>& items, bool vertical, const ve::Size& size,
                               bool pullOut) {
    std::vector<ListIconMediator*> previous = std::move(_items);
    _items = items;
    for (ListIconMediator* item : previous)
        if (item) item->release();
    _isVertical = vertical;
    setContentSize(size);
    if (_tableView) {
        removeChild(_tableView, true);
        _tableView = nullptr;
    }
    ListTableView* table = ListTableView::create(this, size);
    if (!table) return;
    _tableView = table;
    table->setDirection(vertical ? ve::ScrollView::Direction::VERTICAL : ve::ScrollView::Direction::HORIZONTAL);
    table->setPosition(ve::Vec2::ZERO);
    table->setListDelegate(this);
    table->setVerticalFillOrder(ve::TableView::VerticalFillOrder::TOP_DOWN);
    addChild(table);
    table->setIsPullOut(pullOut);
    table->setIsScrolling(true);
}

ListIconMediator* ListMediator::itemAt(long index) const {
    if (index < 0 || index >= long(_items.size())) return nullptr;
    return _items[std::size_t(index)];
}

ListIconMediator* ListMediator::itemOf(const ve::TableViewCell* cell) const {
    return cell ? itemAt(cell->getIdx()) : nullptr;
}

ve::Size ListMediator::getIconSize(long index) const {
    const ListIconMediator* item = itemAt(index);
    const ve::Size itemSize = item ? item->getContentSize() : ve::Size::ZERO;
    const ve::Size& strip = getContentSize();
    if (_isVertical) return {strip.width, std::max(kMinCellLength, itemSize.height)};
    return {std::max(kMinCellLength, itemSize.width), strip.height};
}

void ListMediator::changeSeleteStyle() {}

// ---- slides ----

ve::Vec2 ListMediator::getListMinContentOffset() const {
    return _tableView ? _tableView->getMinContainerOffset() : ve::Vec2::ZERO;
}

ve::Vec2 ListMediator::getListMaxContentOffset() const {
    return _tableView ? _tableView->getMaxContainerOffset() : ve::Vec2::ZERO;
}

void ListMediator::runEndSlideStart() {
    if (!_tableView) return;
    _tableView->reloadData();
    _tableView->setContentOffset(getListMaxContentOffset());
    _tableView->setContentOffsetInDuration(getListMinContentOffset(), kSlideSeconds);
}

void ListMediator::runStartSlideEnd() {
    if (!_tableView) return;
    _tableView->reloadData();
    _tableView->setContentOffset(getListMinContentOffset());
    _tableView->setContentOffsetInDuration(getListMaxContentOffset(), kSlideSeconds);
}

void ListMediator::runSlideEnd(const ve::Vec2& point) {
    if (!_tableView) return;
    _tableView->reloadData();
    _tableView->setContentOffset(point);
    _tableView->setContentOffset(_isVertical ? getListMaxContentOffset() : getListMinContentOffset());
}

// ---- data source ----

ve::Size ListMediator::tableCellSizeForIndex(ve::TableView*, long idx) { return getIconSize(idx); }

long ListMediator::numberOfCellsInTableView(ve::TableView*) { return long(_items.size()); }

ve::TableViewCell* ListMediator::tableCellAtIndex(ve::TableView* table, long idx) {
    if (ve::TableViewCell* shown = table->cellAtIndex(idx)) return shown;
    // A recycled cell serves as well as a new one once it is emptied; reusing it keeps a long scroll from
    // piling up cells.
    ve::TableViewCell* cell = table->dequeueCell();
    // Except the cell a touch began on: once out of view it belongs to no item, and given another item it
    // would report that touch's end or pull for an item the finger never touched.
    if (cell && _tableView && cell == _tableView->getTouchBeganCell()) cell = nullptr;
    if (cell) {
        cell->removeAllChildrenWithCleanup(false);
    } else {
        cell = ve::TableViewCell::create();
    }
    const ve::Size size = getIconSize(idx);
    cell->setContentSize(size);
    if (ListIconMediator* item = itemAt(idx)) {
        ve::RefPtr<ListIconMediator> keep(item);
        if (item->getParent()) item->removeFromParentAndCleanup(false);
        item->setPosition(size.width * 0.5f, size.height * 0.5f);
        cell->addChild(item);
    }
    changeSeleteStyle();
    return cell;
}

// ---- delegate ----

void ListMediator::scrollViewDidScroll(ve::ScrollView*) {}
void ListMediator::scrollViewDidZoom(ve::ScrollView*) {}
void ListMediator::tableCellHighlight(ve::TableView*, ve::TableViewCell*) {}
void ListMediator::tableCellUnhighlight(ve::TableView*, ve::TableViewCell*) {}

void ListMediator::tableCellTouched(ve::TableView*, ve::TableViewCell* cell) {
    ListIconMediator* item = itemOf(cell);
    if (!item) return;
    // The room may replace the strip in answer to a choice.
    ve::RefPtr<ListMediator> keep(this);
    ve::RefPtr<ListIconMediator> keepItem(item);
    item->onClick(_tableView && _tableView->getIsPullOut());
    changeSeleteStyle();
}

void ListMediator::tableCellTouchBegan(ListTableView*, ve::TableViewCell* cell, ve::Touch* touch) {
    ListIconMediator* item = itemOf(cell);
    if (!item) return;
    ve::RefPtr<ListMediator> keep(this);
    ve::RefPtr<ListIconMediator> keepItem(item);
    item->onTouchBegan(touch);
    changeSeleteStyle();
}

void ListMediator::scrollOnTouchBegin(ListTableView*, ve::TableViewCell* cell, ve::Touch* touch) {
    if (ListIconMediator* item = itemOf(cell)) item->onBeginTouch(touch);
}

void ListMediator::scrollOnTouchMoved(ListTableView*, ve::TableViewCell* cell, ve::Touch* touch) {
    if (ListIconMediator* item = itemOf(cell)) item->onMoveTouch(touch);
}

void ListMediator::scrollOnTouchEnd(ListTableView*, ve::TableViewCell* cell, ve::Touch* touch) {
    if (ListIconMediator* item = itemOf(cell)) item->onEndTouch(touch);
}

// ---- stage ----

void ListMediator::onExit() {
    releaseItems();
    ve::Layer::onExit();
}
