// Touch began and touch moved of the routing, and the hold pick-up. Tools are told apart by the
// running room's tool table (ToolTable.h); the room's own rules come through RoomHooks.
#include "game/mediator/ButtonMediator.h"

#include <cmath>

#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "game/mediator/FrameworkHooks.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/RoomHooks.h"
#include "game/mediator/ToolNames.h"

using tool_names::startsWith;

namespace {
// touchEnd cancels the hold with this same text written out, so both must change together;
// otherwise the pick-up could still fire after the finger has lifted.
const char* const kHoldKey = "decodeTouchTimer";
constexpr float kHoldSeconds = 0.3f;
bool claimsSibling(const ToolRule& rule) { return rule.claimsSibling != nullptr; }
}

void ButtonMediator::onRun() {}
void ButtonMediator::onBeginTouch(ve::Sprite*, ve::Touch*, int) {}
void ButtonMediator::onMoveTouch(ve::Touch*, ve::Sprite*, int) {}
void ButtonMediator::onEndTouch(ve::Touch*, ve::Sprite*, int) {}
void ButtonMediator::onTouchListBegan(ve::Sprite*, ve::Touch*, int) {}
void ButtonMediator::onListClick(ve::Sprite*, int) {}
bool ButtonMediator::onTouchBeganChlid(ve::Touch*) { return false; }
void ButtonMediator::onTouchMovedChlid(ve::Touch*) {}
void ButtonMediator::onTouchEndedChlid(ve::Touch*) {}
bool ButtonMediator::onVirtualAutoDrop() { return true; }
bool ButtonMediator::onVirtualDrop() { return true; }
void ButtonMediator::onVirtualEnd(ve::Touch*, const std::string&) {}
void ButtonMediator::onVirtualPage() {}
bool ButtonMediator::getIsDropHeight() const { return _isDropHeight; }
void ButtonMediator::setIsDropHeight(bool flag) { _isDropHeight = flag; }
int ButtonMediator::getPageMaxNum() const { return _pageMaxNum; }
void ButtonMediator::setPageMaxNum(int count) { _pageMaxNum = count; }

// Callers use the answer without a null check, which is why it falls back to the defaults while no
// hooks are registered.
RoomHooks* ButtonMediator::roomHooks() const { return _roomHooks ? _roomHooks : RoomHooks::defaults(); }

ve::Node* ButtonMediator::findReaderUINode(const std::string& name) const {
    ve::Node* ui = getReaderUINode();
    if (!ui) return nullptr;
    if (ve::Node* child = ui->getChildByName(name)) return child;
    return ui->findDescendantByName(name);
}

ve::Node* ButtonMediator::getPageContainer() const { return findReaderUINode("page"); }

// One gesture at a time: a finger that began earlier (say on the menu) and is still down must not
// steer or end the gesture of the finger that came after it.
void ButtonMediator::onTouchEnded(ve::Touch* touch, ve::Event*) {
    if (!_touch || touch == _touch) touchEnd(touch);
}
// A cancelled touch takes the same path as a lifted finger, so a running drag is still reported
// through onDropEnd and a pending hold is unscheduled.
void ButtonMediator::onTouchCancelled(ve::Touch* touch, ve::Event*) {
    if (!_touch || touch == _touch) touchEnd(touch);
}

bool ButtonMediator::onTouchBegan(ve::Touch* touch, ve::Event* event) {
    // A gesture is under way (a tool in the hand, a hop, or an icon flying home): one at a time.
    if (getClickTargetNode() || getDropTargetNode()) return false;
    // Kept only for claimed gestures: the hold pick-up reads it later, and a refused touch may be gone.
    _touch = touch;
    _event = event;

    FrameworkHooks* shell = FrameworkHooks::get();
    if (ve::Layer* menu = shell->menuLayer()) {
        // The menu is asked first: a touch it takes never reaches the room hooks or the tool
        // search.
        if (shell->menuButton(menu, touch, false, shell->menuDressUpFlag(), shell->menuBackButtonFlag()))
            return true;
    }

    RoomHooks* room = roomHooks();
    room->onTouchSeen(touch);

    const ve::Vec2 location = touch->getLocation();
    // _beginPoint stays put for the whole gesture, since the tap test and the page direction are
    // measured from it; _lastPoint advances with each scroll step.
    _beginPoint = _lastPoint = _currentPoint = location;

    if (_childTouchMode != 0) {
        if (!room->takesChildTouches()) return false;
        // The hook's answer is not used: once the room takes child touches, the touch is claimed
        // even if the hook returns false.
        onTouchBeganChlid(touch);
        return true;
    }

    switch (room->claimBeforeTray(touch)) {
    case RoomHooks::Claim::Take: return true;
    case RoomHooks::Claim::Refuse: return false;
    case RoomHooks::Claim::Pass: break;
    }

    _isTrayTouch = true;

    ve::Node* tray = getPageContainer();
    if (!tray) return scanToolGroups(touch);

    for (ve::Node* page : tray->getChildren()) {
        const auto& items = page->getChildren();
        // Items are tried from the last child to the first, so where two overlap the later one
        // gets the touch.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            ve::Node* item = *it;
            // The first hit decides alone. If claimTrayItem answers false, the touch is refused
            // outright, and neither the items beneath nor claimBehindTray get a turn.
            if (GameOther::getIsClickNode(item, location) && item->getName() != "yingzi" && !getDropIcon())
                return claimTrayItem(item, touch);
        }
    }

    switch (room->claimBehindTray(touch)) {
    case RoomHooks::Claim::Take: return true;
    case RoomHooks::Claim::Refuse: return false;
    case RoomHooks::Claim::Pass: break;
    }
    setMenuLayerTouch(shell->menuLayer(), touch);
    // These tools are looked up by name anywhere under the reader UI node. No hold is armed for
    // them, so only a pull in onTouchMoved can turn the touch into a drag.
    for (const ToolRule* rule : tool_table::withFlag(_toolTable, &ToolRule::claimedWhenMissed)) {
        ve::Node* node = findReaderUINode(rule->name);
        if (node && GameOther::getIsClickNode(node, location)) {
            setClickTargetNode(node);
            return true;
        }
    }
    return false;
}

bool ButtonMediator::claimTrayItem(ve::Node* item, ve::Touch*) {
    const std::string& name = item->getName();
    // Tested before the tool table, so a lock outranks the tool's own rules. _isTouchMoved has to
    // be cleared here because touchEnd leaves it true, and frees a locked tool only while it is
    // false.
    if (GameOther::isRewardLock(item)) {
        // Never picked up; the tap is answered when the finger lifts.
        _isTouchMoved = false;
        setClickTargetNode(item);
        return true;
    }
    // onVirtualAutoDrop is not called for a whitenedOnly tool. Unless the inner rule sets a click
    // target, the touch is claimed with none, and later moves and the lift find nothing to act on.
    if (toolHas(name, &ToolRule::whitenedOnly) || !onVirtualAutoDrop()) {
        if (toolHas(name, &ToolRule::claimedWhenHandingRefused))
            setClickTargetNode(item);
        else
            GameOther::changeGRAYNodeToWhite(item);
        return true;
    }
    // Claimed without arming the hold; on a tap, answerTap makes the nearest tool hop in its
    // place.
    if (toolHas(name, &ToolRule::hopsNeighbour)) {
        setClickTargetNode(item);
        return true;
    }
    if (toolHas(name, &ToolRule::whitenedAndClaimed)) {
        GameOther::changeGRAYNodeToWhite(item);
        setClickTargetNode(item);
        return true;
    }
    // Shadows, and what the tools lie on, reach the layers behind.
    if (startsWith(name, "_") || toolHas(name, &ToolRule::passesThrough)) return false;
    // The sibling named by the rule, not the touched item, becomes the target of the tap or drag.
    if (const ToolRule* rule = tool_table::find(_toolTable, name, claimsSibling)) {
        setClickTargetNode(item->getParent() ? item->getParent()->getChildByName(rule->claimsSibling) : nullptr);
        decodeTouch();
        return true;
    }
    // The target must be set before decodeTouch, which reads its name to choose between an
    // immediate and a delayed pick-up.
    setClickTargetNode(item);
    decodeTouch();
    return true;
}

// Used when there is no page container: the UI node's children are taken as groups of tools.
// Reward locks, whitenedOnly, hopsNeighbour and onVirtualAutoDrop are not consulted on this path.
bool ButtonMediator::scanToolGroups(ve::Touch* touch) {
    ve::Node* ui = getReaderUINode();
    if (!ui) return false;
    const ve::Vec2 location = touch->getLocation();
    for (ve::Node* group : ui->getChildren()) {
        if (toolHas(group->getName(), &ToolRule::groupSkipped)) continue;
        const auto& tools = group->getChildren();
        for (auto it = tools.rbegin(); it != tools.rend() && !getDropIcon(); ++it) {
            ve::Node* tool = *it;
            const std::string& name = tool->getName();
            if (GameOther::getIsClickNode(tool, location)) {
                // Checked before the "_" and passesThrough tests, the reverse of claimTrayItem, so
                // here a shadow with a sibling rule still claims the touch.
                if (const ToolRule* rule = tool_table::find(_toolTable, name, claimsSibling)) {
                    setClickTargetNode(group->getChildByName(rule->claimsSibling));
                    decodeTouch();
                    return true;
                }
                if (startsWith(name, "_")) return false;
                if (toolHas(name, &ToolRule::passesThrough)) return false;
                if (toolHas(name, &ToolRule::whitenedAndClaimed)) {
                    GameOther::changeGRAYNodeToWhite(tool);
                    setClickTargetNode(tool);
                    return true;
                }
                setClickTargetNode(tool);
                decodeTouch();
                return true;
            }
            // Reached when the tool itself was missed but one of its children was hit; the answer
            // ends the search for the remaining groups too.
            if (GameOther::getIsChildClickNode(tool, location) && toolHas(name, &ToolRule::childTouchPassesThrough))
                return false;
        }
    }
    return false;
}

void ButtonMediator::onTouchMoved(ve::Touch* touch, ve::Event*) {
    if (_touch && touch != _touch) return;
    const ve::Vec2 location = touch->getLocation();
    // Measured from the start, not the last move: going from (100, 100) to (130, 100) leaves the
    // flag alone, while reaching (101, 101) sets it and stops the hold.
    const float dx = location.x - _beginPoint.x, dy = location.y - _beginPoint.y;
    // A move along one axis alone leaves the hold pick-up armed.
    if (dx != 0 && dy != 0) _isTouchMoved = true;

    if (getDropTargetNode()) {
        onDropMove(touch);
        return;
    }
    ve::Node* target = getClickTargetNode();
    if (!target) return;
    const std::string name = target->getName();
    RoomHooks* room = roomHooks();

    if (!toolHas(name, &ToolRule::neverPulled) && !GameOther::isRewardLock(target)) {
        // onVirtualDrop is asked only after mayPull agrees, so a room's override is not called for
        // moves that are no pull.
        if (room->mayPull(name, _beginPoint, location) && onVirtualDrop()) {
            setDropTargetNode(target);
            decodeYingZi(target, false);
            onDropBegin(touch);
            // Scrolling may have left the tray between pages, so it is snapped as the drag starts.
            // With three pages and a leftward pull, x = -800 is 32 past page 1 and returns to
            // -768, while -900 is 132 past and goes on to -1536.
            decodePage(location.x > _beginPoint.x);
            _isPickUpAnimated = false;
            return;
        }
    }

    if (toolHas(name, &ToolRule::holdsTray)) return;
    _currentPoint = location;
    // A refusal leaves _lastPoint behind, so the first allowed move catches up: refused from x =
    // 300 to 340, then allowed at 345, the tray slides for all 45 points.
    if (!room->mayScrollTray(_beginPoint, _currentPoint)) return;
    if (getPageMaxNum() > 1) {
        ve::Node* tray = getPageContainer();
        const float uiScale = getReaderUINode() ? getReaderUINode()->getScale() : 0;
        // A slide between points near the float limit overflows to infinity, and the next one to NaN,
        // which no snap could bring back: such a step is dropped.
        if (tray && uiScale != 0) {
            // Finger travel is divided by the UI scale to get the tray's own units: 30 points at
            // scale 1.5 move it by 20.
            const float slid = tray->getPositionX() + (_currentPoint.x - _lastPoint.x) / uiScale;
            if (std::isfinite(slid)) tray->setPositionX(slid);
        }
        _lastPoint = location;
    }
}

void ButtonMediator::decodeTouch() {
    _isTouchMoved = false;
    // Drops a hold left from an earlier arming, so that a single timer runs, counted from this
    // touch.
    unschedule(kHoldKey);
    ve::Node* target = getClickTargetNode();
    if (target && toolHas(target->getName(), &ToolRule::pickedUpAtOnce)) {
        decodeTouchTimer(0);
        return;
    }
    schedule([this](float dt) { decodeTouchTimer(dt); }, kHoldKey, kHoldSeconds);
}

void ButtonMediator::decodeTouchTimer(float) {
    // Unscheduling first makes the timer fire once per arming, whichever way the checks below turn
    // out.
    unschedule(kHoldKey);
    if (_isTouchMoved || getDropIcon() || !_touch) return;
    // onClickToJump plays its sound only while this flag is true; the next touch that gets as far
    // as the tray sets it again.
    _isTrayTouch = false;
    ve::Node* target = getClickTargetNode();
    setDropTargetNode(target);
    decodeYingZi(target, false);
    onDropBegin(_touch);
    decodePage(_touch->getLocation().x > _beginPoint.x);
}
