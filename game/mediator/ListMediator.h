// A strip of choosable items: a layer holding a table view with one item per cell, which answers the
// table's questions (cell sizes, cells, count) and hands its touch events to the item of the touched
// cell. It slides its content to either end for the rooms' scroll hints.
// Deliberately absent: what an event means (the items forward it to their room) and any selection
// look (changeSeleteStyle is the place for one; it does nothing).
#pragma once
#include <vector>

#include "engine/core/Create.h"
#include "engine/scene/Layer.h"
#include "game/mediator/ListTableView.h"

class ListIconMediator;

class ListMediator : public ve::Layer, public ve::TableViewDataSource, public ListTableViewDelegate {
public:
    VE_CREATE_FUNC(ListMediator)
    // A strip that never reached the stage still gives up its items.
    ~ListMediator() override;

    // The strip does not read it.
    virtual ve::Node* getCallBackNode() const;
    virtual void setCallBackNode(ve::Node* node);

    // Builds the strip of `size` over the items. The strip takes over one reference on each item (the
    // one initSprite takes for its caller) and gives it up when it leaves the stage. pullOut enables the
    // touch-began and pull events and is what every item's onClick receives.
    void setListView(const std::vector<ListIconMediator*>& items, bool vertical, const ve::Size& size, bool pullOut);
    // Cells are at least 100 points along the strip and as deep as the strip across it.
    ve::Size getIconSize(long index) const;
    void runEndSlideStart();
    void runStartSlideEnd();
    void runSlideEnd(const ve::Vec2& point);
    ve::Vec2 getListMinContentOffset() const;
    ve::Vec2 getListMaxContentOffset() const;
    void changeSeleteStyle();

    ListTableView* getTableView() const { return _tableView; }
    bool isVertical() const { return _isVertical; }
    // The item at the index, or none.
    ListIconMediator* itemAt(long index) const;

    // ---- data source ----
    ve::Size tableCellSizeForIndex(ve::TableView* table, long idx) override;
    ve::TableViewCell* tableCellAtIndex(ve::TableView* table, long idx) override;
    long numberOfCellsInTableView(ve::TableView* table) override;

    // ---- delegate ----
    void scrollViewDidScroll(ve::ScrollView* view) override;
    void scrollViewDidZoom(ve::ScrollView* view) override;
    void tableCellTouched(ve::TableView* table, ve::TableViewCell* cell) override;
    void tableCellHighlight(ve::TableView* table, ve::TableViewCell* cell) override;
    void tableCellUnhighlight(ve::TableView* table, ve::TableViewCell* cell) override;
    void tableCellTouchBegan(ListTableView* table, ve::TableViewCell* cell, ve::Touch* touch) override;
    void scrollOnTouchBegin(ListTableView* table, ve::TableViewCell* cell, ve::Touch* touch) override;
    void scrollOnTouchMoved(ListTableView* table, ve::TableViewCell* cell, ve::Touch* touch) override;
    void scrollOnTouchEnd(ListTableView* table, ve::TableViewCell* cell, ve::Touch* touch) override;

    void onExit() override;

protected:
    bool _isVertical = false;
    ListTableView* _tableView = nullptr;  // a child of the strip
    // One reference held on each; an entry becomes none once that reference is given up.
    std::vector<ListIconMediator*> _items;
    ve::Node* _callBackNode = nullptr;

private:
    ListIconMediator* itemOf(const ve::TableViewCell* cell) const;
    void releaseItems();
};
