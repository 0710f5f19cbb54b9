// Touch began and touch moved of the routing, and the hold pick-up.
#include "game/mediator/ButtonMediator.h"

#include <cmath>

#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "game/mediator/FrameworkHooks.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/RoomHooks.h"
#include "game/mediator/ToolNames.h"

using tool_names::contains;
using tool_names::containsAny;
using tool_names::startsWith;

namespace {
const char* const kHoldKey = "decodeTouchTimer";
constexpr float kHoldSeconds = 0.3f;
constexpr float kPullPoints = 40;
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
        if (shell->menuButton(menu, touch, false, shell->menuDressUpFlag(), shell->menuBackButtonFlag()))
            return true;
    }

    const int house = shell->houseIndex();
    RoomHooks* room = roomHooks();
    if (house == HOUSE_QUEEN) room->queenDecodeJingziMove(touch);

    const ve::Vec2 location = touch->getLocation();
    _beginPoint = _lastPoint = _currentPoint = location;

    if (_childTouchMode != 0) {
        if (house == HOUSE_QUEEN) return false;
        onTouchBeganChlid(touch);
        return true;
    }

    if (house == HOUSE_QUEEN && room->queenHasHairState()) {
        const int headType = room->queenHeadType();
        const int step = room->queenHairStep(), index = room->queenHairIndex();
        if ((headType == 1 && ((step == 7 && index == 0) || (step == 12 && index == 0))) || headType == 2)
            return room->queenTouchBegan(touch);
    }

    if (house == HOUSE_DOCTOR && room->doctorStateType() == 0) {
        ve::Node* tools = getPlayerNode() ? getPlayerNode()->getChildByName("gongju") : nullptr;
        ve::Node* tissues = tools ? tools->getChildByName("zhijinhe_liliaoshi") : nullptr;
        if (tissues && GameOther::getIsClickNode(tissues, location) && !getDropIcon()) {
            setClickTargetNode(tissues);
            decodeTouch();
            return true;
        }
    }

    if (house == HOUSE_MUSIC) {
        if (room->musicDoneButtonShown()) {
            if (room->musicHasAnniuSprite()) room->musicSuoxiao(touch);
        } else if (room->musicStringPlayable() && room->musicTouchBegan(touch)) {
            return true;
        }
    }

    _isTrayTouch = true;

    ve::Node* tray = getPageContainer();
    if (!tray) return scanToolGroups(touch);

    for (ve::Node* page : tray->getChildren()) {
        const auto& items = page->getChildren();
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            ve::Node* item = *it;
            if (GameOther::getIsClickNode(item, location) && item->getName() != "yingzi" && !getDropIcon())
                return claimTrayItem(item, touch);
        }
    }

    if (house == HOUSE_DOCTOR && room->doctorStateType() == 1) return room->doctorTouchBegan(touch);
    setMenuLayerTouch(shell->menuLayer(), touch);
    ve::Node* table = findReaderUINode("zhuomian_wanghou_dressup");
    if (table && GameOther::getIsClickNode(table, location)) {
        setClickTargetNode(table);
        return true;
    }
    return false;
}

bool ButtonMediator::claimTrayItem(ve::Node* item, ve::Touch*) {
    const std::string& name = item->getName();
    if (GameOther::isRewardLock(item)) {
        // Never picked up; the tap is answered when the finger lifts.
        _isTouchMoved = false;
        setClickTargetNode(item);
        return true;
    }
    if (name == "pingzi" || !onVirtualAutoDrop()) {
        if (name == "eyebox_makeup")
            setClickTargetNode(item);
        else
            GameOther::changeGRAYNodeToWhite(item);
        return true;
    }
    if (tool_names::isFirstKindBox(name)) {
        setClickTargetNode(item);
        return true;
    }
    if (tool_names::isSecondKindBox(name)) {
        GameOther::changeGRAYNodeToWhite(item);
        setClickTargetNode(item);
        return true;
    }
    // Shadows and the trays tools lie on reach the layers behind.
    if (startsWith(name, "_") || startsWith(name, "zhentoupan_liaolishi") || startsWith(name, "bingdaipan_liliaoshi"))
        return false;
    if (contains(name, "tiwenji_gai_liliaoshi")) {
        // The thermometer's cap hands the touch to the thermometer.
        setClickTargetNode(item->getParent() ? item->getParent()->getChildByName("tiwenji_liliaoshi") : nullptr);
        decodeTouch();
        return true;
    }
    if (contains(name, "gaizi1_2_spa")) return false;
    setClickTargetNode(item);
    decodeTouch();
    return true;
}

bool ButtonMediator::scanToolGroups(ve::Touch* touch) {
    ve::Node* ui = getReaderUINode();
    if (!ui) return false;
    const ve::Vec2 location = touch->getLocation();
    for (ve::Node* group : ui->getChildren()) {
        if (contains(group->getName(), "tuopan_yueqi")) continue;
        const auto& tools = group->getChildren();
        for (auto it = tools.rbegin(); it != tools.rend() && !getDropIcon(); ++it) {
            ve::Node* tool = *it;
            const std::string& name = tool->getName();
            if (GameOther::getIsClickNode(tool, location)) {
                if (contains(name, "_muchai_xue_dongwu")) {
                    // The snow-covered log stands for the log itself.
                    setClickTargetNode(group->getChildByName("muchai_dongwu"));
                    decodeTouch();
                    return true;
                }
                if (startsWith(name, "_")) return false;
                if (containsAny(name, {"dahuoshi1_dongwu", "tuopan_dongwu"})) return false;
                if (containsAny(name, {"naifen_dongwu", "reshuihu_dongwu"})) {
                    GameOther::changeGRAYNodeToWhite(tool);
                    setClickTargetNode(tool);
                    return true;
                }
                setClickTargetNode(tool);
                decodeTouch();
                return true;
            }
            if (GameOther::getIsChildClickNode(tool, location) && contains(name, "naiping")) return false;
        }
    }
    return false;
}

void ButtonMediator::onTouchMoved(ve::Touch* touch, ve::Event*) {
    if (_touch && touch != _touch) return;
    const ve::Vec2 location = touch->getLocation();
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
    const int house = FrameworkHooks::get()->houseIndex();

    if (!tool_names::isNeverPulled(name) && !GameOther::isRewardLock(target)) {
        const bool pulledUp = location.y > _beginPoint.y + kPullPoints;
        bool pulled = false;
        if (house == HOUSE_QUEEN || house == HOUSE_DOCTOR) {
            // Sideways slides scroll the tray here; only an upward pull takes a tool out (the comb
            // also comes out sideways).
            pulled = (contains(name, "shuzi_wanghou_dressup") && (std::fabs(dx) > kPullPoints || pulledUp)) ||
                     (std::fabs(dx) < kPullPoints && pulledUp);
        } else {
            pulled = std::fabs(dx) > kPullPoints || pulledUp;
        }
        if (pulled && name != "zhuomian_wanghou_dressup" && name != "pingzi" && onVirtualDrop()) {
            setDropTargetNode(target);
            decodeYingZi(target, false);
            onDropBegin(touch);
            decodePage(location.x > _beginPoint.x);
            _isPickUpAnimated = false;
            return;
        }
    }

    if (contains(name, "zhijinhe_liliaoshi")) return;
    _currentPoint = location;
    RoomHooks* room = roomHooks();
    if (house == HOUSE_QUEEN) {
        if (room->queenHasHairState()) return;
        if (room->queenCombingFinished() && _currentPoint.x > _beginPoint.x && _currentPage == -1) return;
    }
    if (house == HOUSE_DOCTOR && room->doctorStateType() != 0) return;
    if (getPageMaxNum() > 1) {
        ve::Node* tray = getPageContainer();
        const float uiScale = getReaderUINode() ? getReaderUINode()->getScale() : 0;
        // A slide between points near the float limit overflows to infinity, and the next one to NaN,
        // which no snap could bring back: such a step is dropped.
        if (tray && uiScale != 0) {
            const float slid = tray->getPositionX() + (_currentPoint.x - _lastPoint.x) / uiScale;
            if (std::isfinite(slid)) tray->setPositionX(slid);
        }
        _lastPoint = location;
    }
}

void ButtonMediator::decodeTouch() {
    _isTouchMoved = false;
    unschedule(kHoldKey);
    ve::Node* target = getClickTargetNode();
    if (target && target->getName() == "dahuoshi2_dongwu") {
        decodeTouchTimer(0);
        return;
    }
    schedule([this](float dt) { decodeTouchTimer(dt); }, kHoldKey, kHoldSeconds);
}

void ButtonMediator::decodeTouchTimer(float) {
    unschedule(kHoldKey);
    if (_isTouchMoved || getDropIcon() || !_touch) return;
    _isTrayTouch = false;
    ve::Node* target = getClickTargetNode();
    setDropTargetNode(target);
    decodeYingZi(target, false);
    onDropBegin(_touch);
    decodePage(_touch->getLocation().x > _beginPoint.x);
}
