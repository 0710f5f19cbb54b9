// The drag lifecycle: begin, follow, drop, return flight, acceptance and the snap.
#include "game/mediator/DropMediator.h"

#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/scene/ParticleSystem.h"
#include "game/mediator/FrameworkHooks.h"
#include "game/mediator/GameOther.h"
#include "game/services/GameSoundManager.h"

// Carries one tool drag from touch to finish. onDropBegin hides the tool and has addDropIcon build
// the icon, onDropMove places that icon by the finger, and onDropEnd asks the room's hook before
// onDropEndBegin picks the ending. Two endings share the same reset, but onDropEndCallBack shows
// the tool again while onEndCallBackManural does not. A null target node means no drag is running,
// and _isDropEnabled is false while a snap moves the icon.
int DropMediator::_curListType = 0;

void DropMediator::onDropEndBegin() {
    ve::Node* tool = getDropTargetNode();
    // A room that accepted the drop with onEndCallBackManural in its hook has already cleared the
    // target, so no flight starts.
    if (!tool) return;
    const std::string& name = tool->getName();
    if (toolHas(name, &ToolRule::endsWithoutFlight)) {
        onDropEndCallBack();
        return;
    }
    // The room snapped the icon in its drop hook: the snap ends the drag, no flight home.
    if (!_isDropEnabled) return;
    ve::Sprite* icon = getDropIcon();
    // With no icon to run the flight's closing callback, the drag is ended directly, or the tool
    // would stay hidden.
    if (!icon) {
        onDropEndCallBack();
        return;
    }
    ve::Vec2 home = tool->getParent() ? tool->getParent()->convertToWorldSpace(tool->getPosition())
                                      : tool->getPosition();
    // Lowers the landing point: a homeDrop of 40 at a height scale of 1.5 takes 60 points off y.
    if (const ToolRule* drop = tool_table::find(_toolTable, name, [](const ToolRule& r) { return r.homeDrop != 0; }))
        home.y -= drop->homeDrop * GameOther::getWindwoHeightScale();
    const ToolRule* turn = tool_table::find(_toolTable, name, [](const ToolRule& r) { return r.homeAngle.has_value(); });
    // A tool let go within its lift flies from where it is, not steered by the lift as well.
    stopPickUpMotion();
    const float flight = 0.3f;
    icon->runAction(ve::Sequence::create(
        {ve::Spawn::create({ve::MoveTo::create(flight, home),
                            ve::RotateTo::create(flight, turn ? *turn->homeAngle : tool->getRotation()),
                            ve::ScaleTo::create(flight, tool->getScale() * GameOther::getWindowSmallScale())}),
         ve::CallFunc::create([this] { onDropEndCallBack(); })}));
}

ve::Sprite* DropMediator::getDropIcon() const { return _dropIcon.get(); }
void DropMediator::setDropIcon(ve::Sprite* icon) { _dropIcon = icon; }
ve::Node* DropMediator::getDropTargetNode() const { return _dropTargetNode; }
void DropMediator::setDropTargetNode(ve::Node* node) { _dropTargetNode = node; }
ve::Node* DropMediator::getUserDataNode() const { return _userDataNode; }
void DropMediator::setUserDataNode(ve::Node* node) { _userDataNode = node; }
void DropMediator::onVirtualDropBegin(ve::Touch*) {}
void DropMediator::onVirtualDropMove(ve::Touch*) {}
void DropMediator::onVirtualDropEnd(ve::Touch*) {}

void DropMediator::onEnter() { GameMediator::onEnter(); }
void DropMediator::onExit() { GameMediator::onExit(); }

// Can be called twice, as the second call finds no icon. The held reference keeps the icon alive
// through removeFromParent and is released after it.
void DropMediator::removeDropIcon() {
    if (ve::Sprite* icon = getDropIcon()) {
        icon->removeFromParent();
        setDropIcon(nullptr);
    }
}

void DropMediator::onDropBegin(ve::Touch* touch) {
    ve::Node* tool = getDropTargetNode();
    if (!tool) return;
    tool->setVisible(false);
    addDropIcon(tool, touch->getLocation());
    onVirtualDropBegin(touch);
}

void DropMediator::onDropMove(ve::Touch* touch) {
    if (!getDropTargetNode() || !_isDropEnabled) return;
    ve::Sprite* icon = getDropIcon();
    if (!icon) return;
    const ve::Vec2 finger = touch->getLocation();
    // The offset is in reference points, so it is scaled per axis. With finger (400, 300), offset
    // (50, -30) and scales 2 and 1.5, the icon sits at (300, 345); a negative y lifts it above the
    // finger.
    icon->setPosition(finger - ve::Vec2(_grabOffset.x * GameOther::getWindwoWidthScale(),
                                        _grabOffset.y * GameOther::getWindwoHeightScale()));
    if (getDropIcon() && getDropIcon()->isVisible()) onVirtualDropMove(touch);
}

void DropMediator::onDropEnd(ve::Touch* touch) {
    if (_isDropEnabled && getDropTargetNode() && getDropIcon()) {
        // The hook must run first: it may end the drag or start a snap, and onDropEndBegin reads
        // the result from the target node and _isDropEnabled.
        onVirtualDropEnd(touch);
        onDropEndBegin();
    }
}

void DropMediator::onDropEndCallBack() {
    removeDropIcon();
    if (ve::Node* tool = getDropTargetNode()) {
        tool->setVisible(true);
        tool->setColor(ve::Color3B::WHITE);
    }
    setDropTargetNode(nullptr);
    // A rule with keepsGrab reuses the current offset, so one left here would leak into the next
    // drag.
    _grabOffset = ve::Vec2::ZERO;
    _isPickUpAnimated = true;
}

void DropMediator::onEndCallBackManural() {
    removeDropIcon();
    if (ve::Node* tool = getDropTargetNode()) tool->setColor(ve::Color3B::WHITE);
    setDropTargetNode(nullptr);
    _grabOffset = ve::Vec2::ZERO;
    _isPickUpAnimated = true;
}

void DropMediator::adsorbDropIcon(ve::Node* node, std::function<void()> callback, bool moveOnly) {
    // The callback runs before the reset, so it can still read the drop icon and the target node.
    // An empty callback is skipped.
    auto finish = [this, callback = std::move(callback)] {
        if (callback) callback();
        onEndCallBackManural();
        setClickTargetNode(nullptr);
        _isDropEnabled = true;
    };
    ve::Sprite* icon = getDropIcon();
    if (!node || !icon) {
        // Nothing to snap: the drop is still accepted.
        finish();
        return;
    }
    const ve::Vec2 target = node->convertToWorldSpace(node->getAnchorPointInPoints());
    // Blocks onDropMove from pulling the icon off its path and tells onDropEndBegin to leave the
    // ending to the snap.
    _isDropEnabled = false;
    stopPickUpMotion();
    const float snap = 0.2f;
    ve::FiniteTimeAction* motion = nullptr;
    if (moveOnly) {
        motion = ve::MoveTo::create(snap, target);
    } else {
        const float iconWidth = icon->getContentSize().width;
        // Matches the node's width: a node 120 wide, an icon 80 wide and a small scale of 0.5 give
        // 0.75. An empty icon has width 0 and keeps its scale, which avoids dividing by zero.
        const float scale = iconWidth > 0
                                ? GameOther::getWindowSmallScale() * (node->getContentSize().width / iconWidth)
                                : icon->getScale();
        motion = ve::Spawn::create({ve::MoveTo::create(snap, target), ve::ScaleTo::create(snap, scale),
                                    ve::RotateTo::create(snap, node->getRotation())});
    }
    icon->runAction(ve::Sequence::create({motion, ve::CallFunc::create(std::move(finish))}));
}

void DropMediator::yanhuaParticleEffect(ve::Node* parent, const ve::Vec2& position) {
    if (parent) {
        if (auto* stars = ve::ParticleSystemQuad::create("cloth_stars.plist")) {
            stars->setScale(GameOther::getWindowSmallScale());
            // A burst that stayed behind once spent would pile up, one node per tap, until the room goes.
            stars->setAutoRemoveOnFinish(true);
            parent->addChild(stars, 100);
            stars->setPosition(position);
        }
    }
    // Plays even without a parent or when the particle file fails to load.
    GameSoundManager::getInstance()->playEffect("buttonclothes.mp3");
}

void DropMediator::setMenuLayerTouch(ve::Layer* menu, ve::Touch* touch) {
    if (!menu) return;
    FrameworkHooks::get()->menuButton(menu, touch, true, true, true);
}
