// The last stage: milk powder and hot water poured into the bottle by a tap on each, in either order,
// and the bottle, once it holds milk, carried to the fox's head to drink in three sips.
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/ToolNames.h"
#include "game/rooms/fox/FoxMediator.h"

namespace {
// The two timers' keys. Each is used to start and to stop its timer, and kDrinkKey also to refuse
// a second start while the fox drinks.
const char* const kPourKey = "updateNaifen";
const char* const kDrinkKey = "updateWeinai";

const char* const kPowderFrames = "naifendonghua%d_dongwu";
const char* const kWaterFrames = "daoshuidonghua%d_dongwu";
const char* const kDrinkFrames = "henaidonghua%d_dongwu";
}

// The visible frame is the animation's only memory: the steppers keep no counter and ask here
// where they are. Returns the lowest visible number from 1 to count, or 0 when none shows, which
// means the animation has yet to begin.
int FoxMediator::firstShownFrame(ve::Node* parent, const char* pattern, int count) {
    for (int n = 1; n <= count; ++n) {
        ve::Node* frame = parent->getChildByName(tool_names::format(pattern, n));
        if (frame && frame->isVisible()) return n;
    }
    return 0;
}

void FoxMediator::showFrame(ve::Node* parent, const char* pattern, int n, bool visible) {
    if (ve::Node* frame = parent->getChildByName(tool_names::format(pattern, n))) frame->setVisible(visible);
}

// The powder's marker in the bottle has a name of its own, while the kettle's shares the tool's
// name and differs only by its parent. _pourKind must be 0 for powder and something else for water
// before updateNaifen first runs, since neither of these two sets it.
void FoxMediator::playNaifen() { startPour("naifen_dongwu", "naifendai_dongwu", 0.5f, -90); }

void FoxMediator::playReshui() { startPour("reshuihu_dongwu", "reshuihu_dongwu", 1.0f, -45); }

// Starts a pour: the tool is hidden, a copy of it flies to the marker in half a second, then the
// marker takes the copy's place and updateNaifen steps the frames every 0.3 seconds. capSeconds
// times only the cap's shift; its turn takes half a second either way.
void FoxMediator::startPour(const char* toolName, const char* markerName, float capSeconds, float cloneAngle) {
    ve::Node* feeding = group("weishi");
    ve::Node* bottle = feeding ? feeding->getChildByName("naiping") : nullptr;
    auto* tool = dynamic_cast<ve::Sprite*>(feeding ? feeding->getChildByName(toolName) : nullptr);
    ve::Node* marker = bottle ? bottle->getChildByName(markerName) : nullptr;
    if (!tool || !marker) return;
    // Set after the checks, so a pour that cannot start does not leave the flag up. updateNaifen
    // lowers it once the marker has left.
    _isPouring = true;

    // The copy travels in the UI root's space; the tool and the marker are placed in their own groups,
    // so both ends of the flight are taken through the world.
    ve::Sprite* copy = GameOther::cloneSprite(tool);
    if (copy) {
        copy->setPosition(_uiNode->convertToNodeSpace(feeding->convertToWorldSpace(tool->getPosition())));
        _uiNode->addChild(copy);
    }
    tool->setVisible(false);

    // updateNaifen later moves the cap by (200, -100), the exact opposite, and turns it to 0,
    // which puts it back on the bottle.
    if (ve::Node* cap = bottle->getChildByName("naiping1_3_dongwu"))
        cap->runAction(ve::Spawn::create(
            {ve::MoveBy::create(capSeconds, ve::Vec2(-200, 100)), ve::RotateTo::create(0.5f, -90)}));

    // Runs after the flight, so it looks the bottle up again instead of holding a pointer to it.
    // markerName can be captured as a bare pointer because the callers pass string literals.
    auto pour = [this, markerName] {
        if (ve::Node* bottleNow = groupChild("weishi", "naiping"))
            if (ve::Node* spout = bottleNow->getChildByName(markerName)) spout->setVisible(true);
        schedule([this](float dt) { updateNaifen(dt); }, kPourKey, 0.3f);
    };
    // With no copy there is no flight to wait for, and pouring begins at once.
    if (!copy) {
        pour();
        return;
    }
    const ve::Vec2 mouth = _uiNode->convertToNodeSpace(bottle->convertToWorldSpace(marker->getPosition()));
    // The order matters: the copy hides only on arrival, and the marker shows right after it, so
    // one tool seems to make the whole trip.
    copy->runAction(ve::Sequence::create({ve::Spawn::create({ve::MoveTo::create(0.5f, mouth),
                                                             ve::RotateTo::create(0.5f, cloneAngle)}),
                                          ve::Hide::create(), ve::CallFunc::create(pour)}));
}

void FoxMediator::updateNaifen(float) {
    ve::Node* bottle = groupChild("weishi", "naiping");
    if (!bottle) {
        unschedule(kPourKey);
        return;
    }
    const bool powder = _pourKind == 0;
    const char* prefix = powder ? kPowderFrames : kWaterFrames;
    const int last = powder ? 5 : 4;
    const int n = firstShownFrame(bottle, prefix, last);
    if (n == 0) {
        showFrame(bottle, prefix, 1, true);
        return;
    }
    if (n < last) {
        showFrame(bottle, prefix, n + 1, true);
        showFrame(bottle, prefix, n, false);
        return;
    }

    // With the last frame hidden firstShownFrame gives 0 again, the state a pour has to start
    // from.
    showFrame(bottle, prefix, n, false);
    unschedule(kPourKey);
    if (ve::Node* cap = bottle->getChildByName("naiping1_3_dongwu"))
        cap->runAction(ve::Spawn::create({ve::MoveBy::create(1, ve::Vec2(200, -100)), ve::RotateTo::create(1, 0)}));
    // The emptied tool leaves to the left for powder and to the right for water. _isPouring drops
    // only when it is gone, or at once when there is no marker to wait for.
    if (ve::Node* marker = bottle->getChildByName(powder ? "naifendai_dongwu" : "reshuihu_dongwu"))
        marker->runAction(ve::Sequence::create(
            {ve::Spawn::create({ve::MoveTo::create(1, ve::Vec2(powder ? -100 : 900, 320)), ve::RotateTo::create(1, 90)}),
             ve::Hide::create(), ve::CallFunc::create([this] { _isPouring = false; })}));
    else
        _isPouring = false;
    // Called without waiting for the marker, so the contents appear while it is still flying off.
    finishPour();
}

// Shows what was just poured and uses the visibility of powder and water as the record of what is
// in. Water first: water shows, powder does not, and the method returns; the powder pour then
// finds both visible and makes the milk.
void FoxMediator::finishPour() {
    ve::Node* bottle = groupChild("weishi", "naiping");
    if (!bottle) return;
    ve::Node* powder = bottle->getChildByName("naifen_pingnei_dongwu");
    ve::Node* water = bottle->getChildByName("shui1_1_pingnei_dongwu");
    ve::Node* waterTop = bottle->getChildByName("shui1_2_pingnei_dongwu");
    if (_pourKind == 0) {
        if (powder) powder->setVisible(true);
    } else {
        if (water) water->setVisible(true);
        if (waterTop) waterTop->setVisible(true);
    }
    if (!(water && water->isVisible() && powder && powder->isVisible())) return;

    // Both are in, in whichever order: they turn into milk.
    toolsFadeOut(water, 1);
    toolsFadeOut(waterTop, 1);
    toolsFadeOut(powder, 1);
    toolsFadeIn(bottle->getChildByName("nai_pingnei_dongwu"), 1);
    // This also opens the feeding: toolsFuncWeinai does nothing while _headAttachment is null, so
    // the bottle cannot be used before it holds milk.
    if (_fox)
        if (ve::SkeletonSlot* head = _fox->findSlot("toubu")) _headAttachment = head->attachment;
}

// Starts the drinking once the point 90 units above the finger, scaled, meets the head. The timer
// check keeps further moves of the same drag from starting it twice.
void FoxMediator::toolsFuncWeinai(ve::Touch* touch) {
    if (!_headAttachment || !_fox || isScheduled(kDrinkKey)) return;
    const ve::Vec2 point = touch->getLocation() + ve::Vec2(0, 90 * GameOther::getWindwoHeightScale());
    if (!GameOther::getIsSkeletonAttachmentNode(_fox, ve::Vec2(171, 301), _headAttachment, point)) return;
    removeHintArrow();
    // The fox holds the bottle now; the icon stays out of the way until it has drunk.
    _isDropEnabled = false;
    if (ve::Sprite* icon = getDropIcon()) icon->setVisible(false);
    // Interval 0 brings the first step on the next frame; that step then slows the timer down.
    schedule([this](float dt) { updateWeinai(dt); }, kDrinkKey, 0);
}

// One step of the drinking: frame 1 on the first call, frames 2 and 3 a second apart, and the end
// a second after that, so about three seconds in all.
void FoxMediator::updateWeinai(float) {
    ve::Node* feeding = group("weishi");
    if (!feeding) {
        unschedule(kDrinkKey);
        return;
    }
    const char* prefix = kDrinkFrames;
    const int n = firstShownFrame(feeding, prefix, 3);
    if (n == 0) {
        if (_fox) _fox->addAnimation(TRACK_EAT, "chidongxi", false);
        showFrame(feeding, prefix, 1, true);
        // The same key is scheduled again, now with one second between the steps.
        schedule([this](float dt) { updateWeinai(dt); }, kDrinkKey, 1.0f);
        return;
    }
    if (n < 3) {
        showFrame(feeding, prefix, n + 1, true);
        showFrame(feeding, prefix, n, false);
        return;
    }

    showFrame(feeding, prefix, 3, false);
    unschedule(kDrinkKey);
    // Kept as one closure because it runs from two places: after the icon's glide, or directly
    // when there is no icon.
    auto leave = [this] {
        _isDropEnabled = true;
        onDropEndCallBack();
        // Like every tool's manual end: a finger still on the glass no longer holds the empty bottle.
        setClickTargetNode(nullptr);
        // The icon and the bottle in the group are separate nodes, each with its own milk, so both
        // have to be emptied.
        if (ve::Node* bottle = groupChild("weishi", "naiping"))
            if (ve::Node* milk = bottle->getChildByName("nai_pingnei_dongwu")) milk->setVisible(false);
        if (ve::Node* group = this->group("weishi"))
            group->runAction(ve::Sequence::create(
                {ve::DelayTime::create(0.5f),
                 ve::MoveBy::create(1, ve::Vec2(-700 * GameOther::getWindwoWidthScale(), 0)),
                 ve::CallFunc::create([this] {
                     if (_fox) _fox->addAnimation(TRACK_SMILE_END, "xiaojieshu", false);
                 })}));
    };
    ve::Sprite* icon = getDropIcon();
    if (!icon) {
        leave();
        return;
    }
    // The icon is an empty bottle now.
    icon->setVisible(true);
    if (ve::Node* milk = icon->getChildByName("nai_pingnei_dongwu")) milk->setVisible(false);
    // leave waits for the 0.3 second glide, so the drag ends with the icon already at its resting
    // place.
    icon->runAction(ve::Sequence::create(
        {ve::MoveTo::create(0.3f, ve::Vec2(334 * GameOther::getWindwoWidthScale(), 158.5f * GameOther::getWindwoHeightScale())),
         ve::CallFunc::create(leave)}));
}
