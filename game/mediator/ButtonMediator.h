// The touch routing every room derives from. For each touch it decides whether it belongs to the
// in-room menu, to the room's own special handling, to a tray tool or to nothing; it turns a tool held
// for 0.3 s or pulled more than 40 points into a drag, scrolls and snaps the tray pages, and tells a tap
// from a drag when the finger lifts, answering a tap with a hop of the tool.
//
// The routing tells tools apart by the running room's tool table (ToolTable.h). What it needs from the
// shell comes through FrameworkHooks, what a room with touch rules of its own decides through RoomHooks
// (registered by the room with setRoomHooks); it knows no room, no room number and no shell class.
// Deliberately absent: the item lists (their hooks are declared here, the lists call them).
#pragma once
#include <string>

#include "engine/core/Geometry.h"
#include "game/mediator/DropMediator.h"

class RoomHooks;

class ButtonMediator : public DropMediator {
public:
    VE_CREATE_FUNC(ButtonMediator)

    // ---- room hooks, in slot order ----
    // The room builds its content here.
    virtual void onRun();
    // Item-list hooks.
    virtual void onBeginTouch(ve::Sprite* sprite, ve::Touch* touch, int index);
    virtual void onMoveTouch(ve::Touch* touch, ve::Sprite* sprite, int index);
    virtual void onEndTouch(ve::Touch* touch, ve::Sprite* sprite, int index);
    virtual void onTouchListBegan(ve::Sprite* sprite, ve::Touch* touch, int index);
    virtual void onListClick(ve::Sprite* sprite, int index);
    // The child-touch path, while the child-touch mode is not 0.
    virtual bool onTouchBeganChlid(ve::Touch* touch);
    virtual void onTouchMovedChlid(ve::Touch* touch);
    virtual void onTouchEndedChlid(ve::Touch* touch);
    // False: a touched tray tool is whitened instead of claimed.
    virtual bool onVirtualAutoDrop();
    // False: a pulled tool does not become a drag.
    virtual bool onVirtualDrop();
    // A tray tool named `name` was tapped, not dragged.
    virtual void onVirtualEnd(ve::Touch* touch, const std::string& name);
    // The tray settled on another page.
    virtual void onVirtualPage();
    virtual bool getIsDropHeight() const;
    virtual void setIsDropHeight(bool flag);
    virtual int getPageMaxNum() const;
    virtual void setPageMaxNum(int count);

    // ---- engine overrides ----
    bool onTouchBegan(ve::Touch* touch, ve::Event* event) override;
    void onTouchMoved(ve::Touch* touch, ve::Event* event) override;
    void onTouchEnded(ve::Touch* touch, ve::Event* event) override;
    void onTouchCancelled(ve::Touch* touch, ve::Event* event) override;
    void onEnter() override;
    void onExit() override;

    // ---- hold pick-up ----
    // Arms the pick-up of the click target 0.3 s from now (at once for a tool picked up at once).
    void decodeTouch();
    void decodeTouchTimer(float dt);

    // ---- pages ----
    // The page in front, 0 for the first.
    int getCurrentPage() const;
    // The opening state: last page in front, gliding to the first over 3 s.
    void onInitPage();
    // Snaps the page container; toRight: the finger ended right of where it began.
    void decodePage(bool toRight);
    // Builds the page dots on first use and colours them.
    void decodePageFlag();

    // ---- touch end, hops, shadows ----
    void touchEnd(ve::Touch* touch);
    // The tray tool nearest in x to the click target, or none.
    ve::Node* decodeClickToJump();
    void onClickToJump(ve::Node* node);
    void onClickToJumpCallBack();
    // Finds the shadow of `node` ("_" + its name), sets its visibility and answers it, or none.
    ve::Node* decodeYingZi(ve::Node* node, bool visible);
    void onEndYingzi(ve::Node* node);

    // ---- the room seam ----
    // Not owned; none restores the defaults (a room with no special state).
    void setRoomHooks(RoomHooks* hooks) { _roomHooks = hooks; }
    RoomHooks* getRoomHooks() const { return _roomHooks; }

    // The child-touch mode: while not 0, touches go to onTouchBeganChlid instead of the tray.
    int getChildTouchMode() const { return _childTouchMode; }
    void setChildTouchMode(int mode) { _childTouchMode = mode; }
    ve::Layer* getPageDotLayer() const { return _pageDotLayer; }
    bool isTrayTouch() const { return _isTrayTouch; }
    bool isTouchMoved() const { return _isTouchMoved; }

    // Width of one tray page in reference points.
    static constexpr float PAGE_WIDTH = 768;

protected:
    ve::Touch* _touch = nullptr;
    ve::Event* _event = nullptr;
    bool _isTouchMoved = false;
    bool _isTrayTouch = true;
    ve::Layer* _pageDotLayer = nullptr;
    int _childTouchMode = 0;
    int _currentPage = 0;
    ve::Vec2 _beginPoint;
    ve::Vec2 _lastPoint;
    ve::Vec2 _currentPoint;
    bool _isDropHeight = true;
    int _pageMaxNum = 1;

    // The registered room hooks, or the defaults.
    RoomHooks* roomHooks() const;
    // The reader UI node's node of that name: a direct child first, else the first descendant.
    ve::Node* findReaderUINode(const std::string& name) const;
    // The tray's page container ("page"), or none.
    ve::Node* getPageContainer() const;
    // Puts page `page` (0 for the first, kept within the tray) in front with the 0.2 s snap, for a
    // room that turns the tray itself. Like every glide and snap it replaces the one still moving the
    // tray. onVirtualPage is not called: the room knows.
    void moveTrayToPage(int page);

private:
    bool claimTrayItem(ve::Node* item, ve::Touch* touch);
    bool scanToolGroups(ve::Touch* touch);
    void runRewardUnlock();
    bool answerTap(ve::Touch* touch, const std::string& name);

    RoomHooks* _roomHooks = nullptr;
};
