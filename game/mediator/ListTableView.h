// The table view under an item strip. On top of the engine's table it tells its delegate where a touch
// began (the cell under the finger, even while the strip is hidden), lets a finger pull an item out of
// the strip instead of scrolling it (up out of a horizontal strip, sideways out of a vertical one), can
// be frozen so that moves neither scroll nor pull, and keeps a pulled mark that says the touch in
// progress scrolled or pulled rather than chose. A pull-out strip reports the end of every touch that
// began on a cell as a cell touch; the pulled mark tells the two apart.
// Deliberately absent: the cells' content (the data source's) and what a pull does (the delegate's).
#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/TableView.h"

class ListTableView;

// The table view's delegate events plus the touch-began and pull events.
class ListTableViewDelegate : public ve::TableViewDelegate {
public:
    // A touch began on the cell (reported only while pull-out is enabled).
    virtual void tableCellTouchBegan(ListTableView* table, ve::TableViewCell* cell, ve::Touch* touch) {}
    // A pull of the cell's item began, moved, ended.
    virtual void scrollOnTouchBegin(ListTableView* table, ve::TableViewCell* cell, ve::Touch* touch) {}
    virtual void scrollOnTouchMoved(ListTableView* table, ve::TableViewCell* cell, ve::Touch* touch) {}
    virtual void scrollOnTouchEnd(ListTableView* table, ve::TableViewCell* cell, ve::Touch* touch) {}
};

class ListTableView : public ve::TableView {
public:
    // Sideways travel (points, truncated) a pull must stay under, or a vertical pull must exceed.
    static constexpr int PULL_SIDEWAYS_LIMIT = 50;
    // How far up (points) a finger must go to pull an item out of a horizontal strip.
    static constexpr float PULL_UP_DISTANCE = 10.0f;

    static ListTableView* create(ve::TableViewDataSource* dataSource, const ve::Size& viewSize);

    // Also becomes the engine table delegate; not owned.
    void setListDelegate(ListTableViewDelegate* delegate);
    ListTableViewDelegate* getListDelegate() const { return _listDelegate; }

    bool getIsPullOut() const { return _isPullOut; }
    void setIsPullOut(bool pullOut) { _isPullOut = pullOut; }
    // False freezes the strip: moves neither scroll it nor pull an item.
    bool getIsScrolling() const { return _isScrolling; }
    void setIsScrolling(bool scrolling) { _isScrolling = scrolling; }
    // A pull is under way.
    bool getIsPulling() const { return _isPulling; }
    // Set when a scroll took the touched cell away, or by whoever takes a pulled item; its reader clears it.
    bool getIsPulled() const { return _isPulled; }
    void setIsPulled(bool pulled) { _isPulled = pulled; }
    // The cell the touch in progress began on, or none; and where that touch began, in window points.
    ve::TableViewCell* getTouchBeganCell() const { return _touchBeganCell.get(); }
    const ve::Vec2& getTouchBeganLocation() const { return _touchBeganLocation; }

    bool onTouchBegan(ve::Touch* touch, ve::Event* event) override;
    void onTouchMoved(ve::Touch* touch, ve::Event* event) override;
    void onTouchEnded(ve::Touch* touch, ve::Event* event) override;
    void onTouchCancelled(ve::Touch* touch, ve::Event* event) override;

private:
    // The shown cell whose own box holds the touch, or none.
    ve::TableViewCell* shownCellUnder(const ve::Touch* touch) const;
    bool movePullsOut(const ve::Touch* touch) const;
    void endPull(ve::Touch* touch);

    ListTableViewDelegate* _listDelegate = nullptr;
    bool _isPullOut = false;
    bool _isScrolling = false;
    bool _isPulling = false;
    int _pullTouchId = 0;  // the finger of the pull under way
    bool _isPulled = false;
    ve::RefPtr<ve::TableViewCell> _touchBeganCell;
    ve::Vec2 _touchBeganLocation;
};
