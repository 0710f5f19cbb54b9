// The dress-up room's touches: the room's own handler (menu, list area, rack, buttons), the category
// buttons' pictures and hop, and the rack sliding in and out.
#include "game/rooms/dressup/DressUpMediator.h"

#include <cctype>

#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "game/mediator/FrameworkHooks.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/ListMediator.h"

namespace {

constexpr float kRackSlideSeconds = 0.2f;
constexpr float kButtonHopSeconds = 0.5f;

} // namespace

// The first taker wins, and the order matters: jiaziMoveOut closes the rack on a touch that hits
// no child of the bar, so the list area has to be asked before it.
bool DressUpMediator::onTouchBegan(ve::Touch* touch, ve::Event* event) {
    _touch = touch;
    _event = event;
    if (getClickTargetNode() || getDropTargetNode()) return false;

    FrameworkHooks* shell = FrameworkHooks::get();
    ve::Layer* menu = shell->menuLayer();
    if (shell->menuButton(menu, touch, false, shell->menuDressUpFlag(), shell->menuBackButtonFlag())) return true;

    const ve::Vec2 point = touch->getLocation();
    // The list answers its own touches.
    if (_isRackShown && GameOther::getIsClickNode(_listArea, point)) return true;
    if (judgeListMove()) return true;
    if (jiaziMoveOut(touch)) return true;

    // Reached only while the rack is hidden or missing, since jiaziMoveOut uses up every touch
    // otherwise. This is how the first category is opened.
    buttonTouch(point, false);
    setMenuLayerTouch(menu, touch);
    return false;
}

// The room never sets a click target, which is all a touch after its beginning would act on.
void DressUpMediator::onTouchMoved(ve::Touch*, ve::Event*) {}
void DressUpMediator::onTouchEnded(ve::Touch*, ve::Event*) {}
void DressUpMediator::onTouchCancelled(ve::Touch*, ve::Event*) {}

// Children are tried last to first, so the later of two overlapping ones wins. A hit on a child
// that is no category button still returns true without doing anything, and for jiaziMoveOut that
// means the rack stays.
bool DressUpMediator::buttonTouch(const ve::Vec2& point, bool) {
    ve::Node* bar = buttonBar();
    if (!bar) return false;
    const std::vector<ve::Node*> children = bar->getChildren();
    ve::Node* tapped = nullptr;
    for (auto it = children.rbegin(); it != children.rend() && !tapped; ++it) {
        if ((*it)->getName() == "noclick") continue;
        if (GameOther::getIsClickNode(*it, point)) tapped = *it;
    }
    if (!tapped) return false;

    // Matched to _buttonNames by position: the third button opens LIST_NECKLACE, which is 4. The
    // types have gaps, so the position itself cannot serve as the type.
    constexpr int listTypes[] = {LIST_HAIR, LIST_DRESS, LIST_NECKLACE, LIST_ZHUANGSHI};
    for (std::size_t i = 0; i < _buttonNames.size(); ++i) {
        if (tapped->getName() != _buttonNames[i]) continue;
        initListContent(listTypes[i]);
        GameOther::changeGRAYNodeToWhite(tapped);
        touchDownButton(tapped);
        break;
    }
    return true;
}

void DressUpMediator::refreshButton() {
    ve::Node* bar = buttonBar();
    if (!bar) return;
    for (std::size_t i = 0; i < _buttonNames.size(); ++i)
        if (auto* button = dynamic_cast<ve::Sprite*>(bar->getChildByName(_buttonNames[i])))
            button->setTexture(_buttonPictures[i]);
}

void DressUpMediator::touchDownButton(ve::Node* button) {
    if (!button) return;
    // All buttons go back to their plain pictures first, so that only the tapped one ends up with
    // its "_button" picture.
    refreshButton();
    // The button's number is the one character after "button" in its name.
    const std::string& name = button->getName();
    const std::size_t at = name.find("button");
    // "button" has 6 letters: in "button3_dressup" at is 0, digit is 6 and name[6] is '3', which
    // gives _button3_dressup.png. A name without "button" puts digit at the end, and the range
    // test below fails.
    const std::size_t digit = at == std::string::npos ? name.size() : at + 6;
    if (auto* sprite = dynamic_cast<ve::Sprite*>(button);
        sprite && digit < name.size() && std::isdigit(static_cast<unsigned char>(name[digit])))
        sprite->setTexture(formatPicture("_button%d_dressup.png", name[digit] - '0'));

    ve::Vec2 home = button->getPosition();
    // Still flying onto its place: that place is where it returns, not the point it had reached.
    if (button->getActionByTag(BUTTON_FLY_TAG)) {
        button->stopActionByTag(BUTTON_FLY_TAG);
        // The same target as in funcButtonShow: a button 120 wide comes to rest at x = 60.
        home.x = button->getContentSize().width * 0.5f;
    }
    button->setPositionX(-button->getContentSize().width);
    auto* fly = ve::EaseBackOut::create(ve::MoveTo::create(kButtonHopSeconds, home));
    // Tagged like the first flight, so another tap during the hop is recognised as a tap in
    // mid-air.
    fly->setTag(BUTTON_FLY_TAG);
    button->runAction(fly);
}

void DressUpMediator::jiaziMoveIn() {
    if (!_rackNode) return;
    if (_rackNode->getActionByTag(RACK_MOVE_TAG)) refreshButton();
    // The slides are relative to where the rack stands, so two slides in a row the same way would
    // carry it too far. This flag keeps them alternating, starting from the place outside the
    // screen that onRun gives it.
    if (_isRackShown) return;
    _rackNode->setVisible(true);
    _isRackShown = true;
    auto* slide = ve::MoveBy::create(kRackSlideSeconds, ve::Vec2(-rackSlideDistance(), 0));
    slide->setTag(RACK_MOVE_TAG);
    _rackNode->runAction(slide);
}

bool DressUpMediator::jiaziMoveOut(ve::Touch* touch) {
    if (!_isRackShown || !_rackNode || !_rackNode->isVisible()) return false;
    // Another category was chosen: the rack stays.
    if (touch && buttonTouch(touch->getLocation(), true)) return true;
    // A slide is under way: the touch is used up, but no second slide starts.
    if (_rackNode->getActionByTag(RACK_MOVE_TAG)) return true;

    // Cleared as the slide begins, so onTouchBegan stops leaving touches to the list;
    // judgeListMove holds back the rest until the rack has stopped.
    _isRackShown = false;
    ve::Node* listArea = _listArea;
    ve::Node* rack = _rackNode;
    auto* slide = ve::Sequence::create({
        ve::MoveBy::create(kRackSlideSeconds, ve::Vec2(rackSlideDistance(), 0)),
        ve::CallFunc::create([listArea, rack] {
            // The list goes only after the slide, so it leaves the screen together with the rack.
            if (listArea) listArea->removeChildByTag(LIST_TAG);
            rack->setVisible(false);
        }),
    });
    slide->setTag(RACK_MOVE_TAG);
    _rackNode->runAction(slide);
    refreshButton();
    return true;
}

// Any running action on the list's container or the rack counts, not just the tagged slide. An
// endless action on either would block touches and new lists for good.
bool DressUpMediator::judgeListMove() const {
    if (ListMediator* list = getList()) {
        ve::TableView* table = list->getTableView();
        ve::Node* container = table ? table->getContainer() : nullptr;
        if (container && container->getNumberOfRunningActions() > 0) return true;
    }
    return _rackNode && _rackNode->getNumberOfRunningActions() > 0;
}
