// The end of a touch: the drop is reported, the tray settles, a tap (under 20 points of travel) is
// answered with a hop of the tool or of the tool next to a tapped box, and a tool's shadow (its sibling
// "_" + name) is hidden while the tool is away. Where the shell says so, a tap on a reward-locked tool
// frees it and shows a rewarded advertisement.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "game/mediator/ButtonMediator.h"
#include "game/mediator/FrameworkHooks.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/ToolNames.h"
#include "game/services/ADManager.h"
#include "game/services/GameData.h"
#include "game/services/GameSoundManager.h"

using tool_names::contains;
using tool_names::startsWith;

namespace {
constexpr float kTapPoints = 20;
constexpr float kHopSeconds = 0.6f;
constexpr float kHopHeight = 10;
constexpr float kShadowDelaySeconds = 0.3f;

bool hasChildNamedLike(ve::Node* node, const char* part) {
    for (ve::Node* child : node->getChildren())
        if (contains(child->getName(), part)) return true;
    return false;
}
}

void ButtonMediator::touchEnd(ve::Touch* touch) {
    ve::Node* target = getClickTargetNode();
    if (!_isTouchMoved && target && GameOther::isRewardLock(target) && FrameworkHooks::get()->rewardLockTapShowsAdvert() &&
        hasChildNamedLike(target, "RewardLock")) {
        runRewardUnlock();
        return;
    }
    if (getDropTargetNode()) onDropEnd(touch);
    _isTouchMoved = true;
    // The finger is gone: a pending hold pick-up must not fire later on this (or a next) touch.
    unschedule("decodeTouchTimer");

    target = getClickTargetNode();
    if (!target) return;
    const ve::Vec2 location = touch->getLocation();
    decodePage(location.x > _beginPoint.x);

    const bool tap = std::fabs(_beginPoint.x - location.x) < kTapPoints &&
                     std::fabs(_beginPoint.y - location.y) < kTapPoints;
    const std::string name = target->getName();
    if (tap && answerTap(touch, name)) return;

    target = getClickTargetNode();
    if (target && !toolHas(name, &ToolRule::keepsShadowAtEnd)) {
        if (ve::Node* shadow = decodeYingZi(target, false)) {
            ve::RefPtr<ButtonMediator> self(this);
            shadow->runAction(ve::Sequence::create(
                {ve::DelayTime::create(kShadowDelaySeconds),
                 ve::CallFuncN::create([self](ve::Node* node) { self->onEndYingzi(node); })}));
        }
    }
    setClickTargetNode(nullptr);
}

// Answers whether the tap was fully handled; false goes on with the end of a non-tap.
bool ButtonMediator::answerTap(ve::Touch* touch, const std::string& name) {
    ve::Node* target = getClickTargetNode();
    if (toolHas(name, &ToolRule::whitenedOnly) || toolHas(name, &ToolRule::hopsNeighbour)) {
        // A box: the tool lying next to it hops instead.
        if (ve::Node* neighbour = decodeClickToJump())
            onClickToJump(neighbour);
        else
            setClickTargetNode(nullptr);
        GameOther::changeGRAYNodeToWhite(target);
        return true;
    }
    if (const ToolRule* rule = tool_table::find(_toolTable, name, [](const ToolRule& r) { return !r.hopsWith.empty(); })) {
        // The tool hops together with its companions.
        ve::Node* parent = target->getParent();
        onClickToJump(target);
        if (parent)
            for (const char* companion : rule->hopsWith)
                if (ve::Node* node = parent->getChildByName(companion)) onClickToJump(node);
        return true;
    }
    if (toolHas(name, &ToolRule::ignoresTap)) {
        setClickTargetNode(nullptr);
        return true;
    }
    if (!getDropTargetNode()) onVirtualEnd(touch, name);
    // The room may have changed the click target in its hook.
    target = getClickTargetNode();
    if (target && !toolHas(name, &ToolRule::neverHops) && target->getNumberOfRunningActions() == 0 &&
        !getDropTargetNode()) {
        onClickToJump(target);
        return true;
    }
    return false;
}

void ButtonMediator::runRewardUnlock() {
    ve::Node* target = getClickTargetNode();
    GameData* data = GameData::getInstance();
    auto& locks = data->rewardLockVector;
    auto lock = std::find_if(locks.begin(), locks.end(),
                             [target](ve::Node* node) { return node && node->getParent() == target; });
    if (lock != locks.end()) {
        const auto& rewards = data->rewardNodeVector;
        auto reward = std::find(rewards.begin(), rewards.end(), target);
        if (reward != rewards.end()) {
            std::vector<bool> flags = data->gethuazhuangADVector();
            const std::size_t k = std::size_t(reward - rewards.begin());
            if (k < flags.size()) {
                flags[k] = true;
                data->sethuazhuangADVector(flags);
            }
        }
        if (ADManager::rewardCount <= 1) {
            // One advertisement frees every locked tool.
            std::vector<ve::Node*> all;
            all.swap(locks);
            for (ve::Node* node : all)
                if (node) node->removeFromParent();
        } else {
            ve::Node* node = *lock;
            locks.erase(lock);
            node->removeFromParent();
        }
    }
    ADManager::showRewardInterstial();
    setClickTargetNode(nullptr);
}

ve::Node* ButtonMediator::decodeClickToJump() {
    ve::Node* target = getClickTargetNode();
    ve::Node* page = target ? target->getParent() : nullptr;
    ve::Node* grandparent = page ? page->getParent() : nullptr;
    ve::Node* container = grandparent ? findReaderUINode(grandparent->getName()) : nullptr;
    if (!container) return nullptr;
    const float targetX = page->getPositionX() + target->getPositionX();
    ve::Node* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (ve::Node* eachPage : container->getChildren()) {
        for (ve::Node* item : eachPage->getChildren()) {
            if (startsWith(item->getName(), "_") || item->getPositionX() == target->getPositionX() || item == target)
                continue;
            const float d = std::fabs(eachPage->getPositionX() + item->getPositionX() - targetX);
            if (d < best) {
                best = d;
                nearest = item;
            }
        }
    }
    return nearest;
}

void ButtonMediator::onClickToJump(ve::Node* node) {
    if (!node) return;
    decodeYingZi(node, false);
    if (_isTrayTouch) GameSoundManager::getInstance()->playEffect("jump.mp3");
    ve::RefPtr<ButtonMediator> self(this);
    node->runAction(ve::Sequence::create({ve::JumpTo::create(kHopSeconds, node->getPosition(), kHopHeight, 1),
                                          ve::CallFunc::create([self] { self->onClickToJumpCallBack(); })}));
}

void ButtonMediator::onClickToJumpCallBack() {
    ve::Node* target = getClickTargetNode();
    if (target && toolHas(target->getName(), &ToolRule::hopsNeighbour)) {
        // The tool that belongs to a box carries the box's tag minus one.
        if (ve::Node* parent = target->getParent()) decodeYingZi(parent->getChildByTag(target->getTag() - 1), true);
    } else if (target) {
        decodeYingZi(target, true);
    }
    setClickTargetNode(nullptr);
}

ve::Node* ButtonMediator::decodeYingZi(ve::Node* node, bool visible) {
    if (!node) return nullptr;
    const std::string& name = node->getName();
    if (toolHas(name, &ToolRule::noShadow)) return nullptr;
    const std::string shadowName = "_" + name;
    ve::Node* holder = toolHas(name, &ToolRule::shadowIsChild) ? node : node->getParent();
    ve::Node* shadow = holder ? holder->getChildByName(shadowName) : nullptr;
    if (shadow) shadow->setVisible(visible);
    return shadow;
}

void ButtonMediator::onEndYingzi(ve::Node* node) {
    if (node) node->setVisible(true);
}
