// Building the fox room, the fox and its tracks, the hand-over from one stage's tool group to the next,
// and the framework's drag hooks, which hand each tool to its own file.
#include "game/rooms/fox/FoxMediator.h"

#include <cstdio>

#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/mediator/FrameworkHooks.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/GuideArrow.h"
#include "game/services/GameReaderManager.h"

namespace {
// scheduleNextStage and updateItme have to share this key, since updateItme stops its own timer by
// it.
const char* const kStageKey = "updateItme";
const char* const kLogTag = "FoxMediator";
}

FoxMediator::~FoxMediator() = default;

// The values of a past visit are reset before anything is built. onRun goes ahead of
// ButtonMediator::onEnter, so that the reader UI node is already set when the framework starts.
// The UI node and the fox are not reset here; onRun and initAnimation return early when theirs
// exists.
void FoxMediator::onEnter() {
    _stage = STAGE_SNOW;
    _strikeTicks = 0;
    _ropeCuts = 0;
    _logCount = 0;
    _strikeCount = 0;
    _isStoneTouching = false;
    _isDryingStarted = false;
    _pourKind = 0;
    _isPouring = false;
    _campfire = nullptr;
    onRun();
    ButtonMediator::onEnter();
}

void FoxMediator::onExit() {
    // The fox outlives the room's timers by a little while the layer is torn down; it must not call
    // back into a room that has left the stage.
    if (_fox) {
        _fox->setStartListener(nullptr);
        _fox->setEndListener(nullptr);
    }
    ButtonMediator::onExit();
}

void FoxMediator::onRun() {
    // A second placement on stage builds nothing twice.
    if (_uiNode) return;
    _uiNode = GameReaderManager::getNodeReaderFile("dongwu_ui.csb", "bottom", 0);
    // If the scene file gives no node, group() finds nothing later on, and the stage steps pass
    // over their tools.
    if (!_uiNode) return;
    addChild(_uiNode, 2);
    setReaderUINode(_uiNode);
    // The broom waits 600 width-scaled points to the left of its place, and the snow stage in
    // updateItme brings it back by the same 600, so the two numbers must change together. At a
    // width scale of 0.5 both come to 300.
    if (ve::Node* broom = group("saojixue"))
        broom->setPosition(broom->getPosition() - ve::Vec2(600 * GameOther::getWindwoWidthScale(), 0));
}

void FoxMediator::initAnimation() {
    if (_fox) return;
    _fox = ve::SkeletonAnimation::createWithJsonFile("jiejiudongwu_huli.json", "jiejiudongwu_huli.atlas", 1.0f);
    if (!_fox) return;
    _fox->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
    FrameworkHooks::get()->setPhotoNode(_fox);
    addChild(_fox);
    const float s = GameOther::getWindowSmallScale();
    _fox->setPosition(s * 768 * 0.5f, _fox->getScaleY() * 512);
    _fox->setScale(s);
    _fox->setStartListener([](ve::TrackEntry* entry) {
        ve::log::debug(kLogTag, "start animation " + entry->animationName);
    });
    _fox->setEndListener([this](ve::TrackEntry* entry) { onFoxTrackEnd(entry); });
    _fox->addAnimation(TRACK_GET_UP, "qishen", false);
    // The fox shows at the centre for the frame it is made in, then lies in its place.
    schedule(
        [this](float) {
            // The timer removes itself on its first run. Left running, it would keep putting the
            // fox back here and undo the 100-point moves of the fire and drying stages.
            unschedule("placeFox");
            if (_fox) _fox->setPosition(59 * GameOther::getWindwoWidthScale(), _fox->getScaleY() * 159);
        },
        "placeFox", 0);
}

// Links the fox's tracks into chains: TRACK_EAT leads to TRACK_LOOK, and that to the looping
// TRACK_SMILE. The chain starts with TRACK_GET_UP from initAnimation, and TRACK_DRYING comes from
// startDrying. The end of a track without a case, such as an idle, changes nothing.
void FoxMediator::onFoxTrackEnd(ve::TrackEntry* entry) {
    ve::log::debug(kLogTag, "end kaichang animation");
    if (!entry || !_fox) return;
    switch (entry->trackIndex) {
    case TRACK_GET_UP:
        // The stage is brought on by a timer, so updateItme runs on a later frame and not inside
        // this listener call.
        scheduleNextStage(0);
        _fox->addAnimation(TRACK_SNOWY_IDLE, "shenshangyouxuechixu", true);
        break;
    case TRACK_THAW:
        scheduleNextStage(0);
        _fox->addAnimation(TRACK_WET_IDLE, "shenshangshuichixu", true);
        break;
    case TRACK_EAT: _fox->addAnimation(TRACK_LOOK, "xiaokanshi", false); break;
    case TRACK_LOOK: _fox->addAnimation(TRACK_SMILE, "xiaochixu", true); break;
    case TRACK_SMILE_END: _fox->addAnimation(TRACK_WAVE, "baibai", false); break;
    case TRACK_WAVE: _fox->addAnimation(TRACK_SMILE_AGAIN, "xiaochixu", true); break;
    case TRACK_DRYING: onDryingDone(); break;
    default: break;
    }
}

void FoxMediator::scheduleNextStage(float delay) {
    schedule([this](float dt) { updateItme(dt); }, kStageKey, delay);
}

// One call brings in the tools of the current stage and counts on by one: the first, at STAGE_SNOW
// (0), slides the broom in and leaves _stage at STAGE_ROPES (1). Stopping the timer first keeps
// one request from counting several stages.
void FoxMediator::updateItme(float) {
    unschedule(kStageKey);
    const float ws = GameOther::getWindwoWidthScale(), hs = GameOther::getWindwoHeightScale();
    // Expects a node resting at its final place, sets it `out` away and moves it back by the same
    // distance. With a width scale of 1, scissors at x 300 jump to -200 and travel 500 back to
    // 300. A node still sliding would end up in the wrong place, because its passing position
    // would be taken as the final one.
    auto slideBack = [](ve::Node* node, const ve::Vec2& out) {
        if (!node) return;
        node->setPosition(node->getPosition() + out);
        node->runAction(ve::EaseBackOut::create(ve::MoveBy::create(1, -out)));
    };
    switch (_stage) {
    case STAGE_SNOW:
        if (ve::Node* broom = group("saojixue"))
            broom->runAction(ve::Sequence::create(
                {ve::DelayTime::create(1),
                 ve::EaseBackOut::create(ve::MoveBy::create(1, ve::Vec2(600 * ws, 0)))}));
        break;
    case STAGE_ROPES:
        if (ve::Node* scissors = groupChild("jianshengzi", "jiandao_dongwu")) {
            scissors->setVisible(true);
            slideBack(scissors, ve::Vec2(-500 * ws, 0));
        }
        break;
    case STAGE_FIRE: {
        // No tool can be picked up until the log slots have blinked.
        _childTouchMode = 1;
        if (_fox) _fox->runAction(ve::MoveBy::create(1, ve::Vec2(0, 100 * hs)));
        ve::Node* fire = group("shenghuo");
        // Without the fire group there is no blink to release the tools, so they are released
        // here.
        if (!fire) {
            _childTouchMode = 0;
            break;
        }
        fire->setVisible(true);
        slideBack(fire->getChildByName("muchai_dongwu"), ve::Vec2(300 * ws, 0));
        ve::Node* snowLog = fire->getChildByName("_muchai_xue_dongwu");
        ve::Node* slots = fire->getChildByName("shimu");
        // Blinks the slots together and then releases the tools. The blinks all last 1.8 seconds,
        // so one callback, on the first slot, is enough. With no slots `first` stays true and the
        // tools are released at once; otherwise they would stay locked.
        auto blinkSlots = [this, slots] {
            bool first = true;
            if (slots) {
                for (ve::Node* slot : slots->getChildren()) {
                    slot->setOpacity(90);
                    if (!first) {
                        slot->runAction(ve::Blink::create(1.8f, 3));
                        continue;
                    }
                    first = false;
                    slot->runAction(ve::Sequence::create(
                        {ve::Blink::create(1.8f, 3), ve::CallFunc::create([this] { _childTouchMode = 0; })}));
                }
            }
            if (first) _childTouchMode = 0;
        };
        // The blink waits until the snow log has slid in. If that log is absent it starts straight
        // away, because it is what sets _childTouchMode back to 0.
        if (snowLog) {
            const ve::Vec2 out(300 * ws, 0);
            snowLog->setPosition(snowLog->getPosition() + out);
            snowLog->runAction(ve::Sequence::create(
                {ve::EaseBackOut::create(ve::MoveBy::create(1, -out)), ve::CallFunc::create(blinkSlots)}));
        } else {
            blinkSlots();
        }
        break;
    }
    case STAGE_DRYING: {
        if (_fox) _fox->runAction(ve::MoveBy::create(1, ve::Vec2(0, -100 * hs)));
        ve::Node* fire = group("shenghuo");
        // Runs once the fire group has moved down, so the campfire stays until then and the dryer
        // comes in after it. With no fire group it is called directly, and the dryer still comes.
        auto bringDryer = [this, fire, ws] {
            if (ve::Node* holder = fire ? fire->getChildByName("huoyan") : nullptr) {
                holder->removeChildByTag(TAG_CAMPFIRE);
                // The campfire was held without a reference; it is gone now.
                _campfire = nullptr;
            }
            if (ve::Node* dryer = group("chuiganmaofa")) {
                dryer->setVisible(true);
                const ve::Vec2 out(400 * ws, 0);
                dryer->setPosition(dryer->getPosition() + out);
                dryer->runAction(ve::EaseBackOut::create(ve::MoveBy::create(1, -out)));
            }
        };
        if (fire)
            fire->runAction(ve::Sequence::create(
                {ve::MoveBy::create(1, ve::Vec2(0, -500 * hs)), ve::CallFunc::create(bringDryer)}));
        else
            bringDryer();
        break;
    }
    case STAGE_MILK:
        if (ve::Node* feeding = group("weishi")) {
            feeding->setVisible(true);
            slideBack(feeding, ve::Vec2(0, -400 * hs));
        }
        break;
    default: break;
    }
    // Counted even when a group was not found, so a missing node does not hold up the later
    // stages.
    ++_stage;
}

void FoxMediator::toolsFadeIn(ve::Node* node, float seconds) { GameOther::toolsFadeIn(node, seconds); }
void FoxMediator::toolsFadeOut(ve::Node* node, float seconds) { GameOther::toolsFadeOut(node, seconds); }

void FoxMediator::playEffect(const std::string& file, const ve::Vec2& position) {
    ve::ParticleSystemQuad* effect = ve::ParticleSystemQuad::create(file);
    if (!effect) return;
    addChild(effect, 100);
    effect->setScale(GameOther::getWindowSmallScale());
    effect->setPosition(position);
}

void FoxMediator::starBurstAtPlayer() {
    ve::Node* player = getPlayerNode();
    if (!player) return;
    const ve::Size size = player->getContentSize();
    // The centre is worked out in the player's own space, (100, 50) for a size of 200 by 100, then
    // taken through world space into this layer's space, where the burst is placed.
    const ve::Vec2 centre = player->convertToWorldSpace(ve::Vec2(size.width / 2, size.height / 2));
    yanhuaParticleEffect(this, convertToNodeSpace(centre));
}

void FoxMediator::addHintArrow(const ve::Vec2& position) {
    // The old arrow goes first, so this layer shows one hint arrow at a time.
    removeHintArrow();
    guide_arrow::add(this, position, GameOther::getWindowSmallScale());
}

void FoxMediator::removeHintArrow() {
    while (ve::Node* arrow = getChildByTag(TAG_HINT_ARROW)) arrow->removeFromParent();
}

void FoxMediator::manualEnd() {
    onEndCallBackManural();
    setClickTargetNode(nullptr);
}

ve::Node* FoxMediator::group(const char* name) const { return _uiNode ? _uiNode->getChildByName(name) : nullptr; }

ve::Node* FoxMediator::groupChild(const char* groupName, const char* name) const {
    ve::Node* g = group(groupName);
    return g ? g->getChildByName(name) : nullptr;
}

// ---- framework hooks ----

void FoxMediator::onVirtualDropBegin(ve::Touch* touch) {
    ve::Node* tool = getDropTargetNode();
    ve::Sprite* icon = getDropIcon();
    if (!tool || !touch) return;
    const std::string& name = tool->getName();
    const float s = GameOther::getWindowSmallScale(), B = GameOther::getWindowBigScale();
    if (name == "jiandao_dongwu") {
        if (icon) icon->setLocalZOrder(2);
        if (ve::Node* rope = groupChild("jianshengzi", "shengzi1_1_dongwu"))
            addHintArrow(rope->convertToWorldSpace(getPosition()) + ve::Vec2(-150 * B, 130 * B));
    } else if (name == "muchai_dongwu") {
        if (ve::Node* fire = group("shenghuo")) {
            if (ve::Node* pile = fire->getChildByName("muchai_dongwu")) pile->setVisible(false);
            if (ve::Node* snowLog = fire->getChildByName("_muchai_xue_dongwu")) snowLog->setVisible(false);
            if (ve::Node* slots = fire->getChildByName("shimu")) {
                for (ve::Node* slot : slots->getChildren()) {
                    // A visible slot at full opacity is left as it is. Hidden or fainter ones are
                    // shown at 90 out of 255, the same faint look updateItme gives the slots
                    // before they blink.
                    if (slot->getOpacity() == 255 && slot->isVisible()) continue;
                    slot->setVisible(true);
                    slot->setOpacity(90);
                }
            }
        }
    } else if (name == "dahuoshi2_dongwu") {
        if (icon) icon->setLocalZOrder(2);
        // The bar is made only if none is there, so putting the stones down and picking them up
        // again does not add a second one.
        if (!getChildByTag(TAG_PROGRESS)) createProgress();
    } else if (name == "chuifengtong1_dongwu") {
        startDrying(touch);
    } else if (name == "naiping") {
        addHintArrow(ve::Vec2(220 * s, 370 * s));
    }
}

void FoxMediator::onVirtualDropMove(ve::Touch* touch) { decodeGameEffect(touch); }

// The branches go by node name, so these strings have to match the tools' names in the scene file;
// a tool without a branch does nothing while it is dragged.
void FoxMediator::decodeGameEffect(ve::Touch* touch) {
    ve::Node* tool = getDropTargetNode();
    if (!tool || !touch) return;
    const std::string& name = tool->getName();
    if (name == "tiaozhou_dongwu") toolsFuncSaochu(touch);
    else if (name == "jiandao_dongwu") toolsFuncJiandao(touch);
    else if (name == "muchai_dongwu") toolsFuncMutou(touch);
    else if (name == "dahuoshi2_dongwu") toolsFuncShitou(touch);
    else if (name == "chuifengtong1_dongwu") toolsFuncChuifengji(touch);
    else if (name == "naiping") toolsFuncWeinai(touch);
}

void FoxMediator::onVirtualDropEnd(ve::Touch* touch) {
    ve::Node* tool = getDropTargetNode();
    if (!tool) return;
    const std::string& name = tool->getName();
    // These are the two tools for which onVirtualDropBegin adds an arrow. The two places must stay
    // in step, or an arrow would be left behind.
    if (name == "jiandao_dongwu" || name == "naiping") {
        removeHintArrow();
    } else if (name == "muchai_dongwu") {
        placeLog();
    } else if (name == "chuifengtong1_dongwu") {
        stopDrying();
    }
}

void FoxMediator::onVirtualEnd(ve::Touch*, const std::string& name) { touchEndFunc(nullptr, name, -1); }

void FoxMediator::onVirtualPage() {}

void FoxMediator::touchEndFunc(ve::Touch*, const std::string& name, int) {
    if (name == "naifen_dongwu") {
        // A pour under way blocks taps on both the powder and the kettle, so a tap cannot change
        // _pourKind (0 for powder, 1 for hot water) in the middle of one.
        if (_isPouring) return;
        _pourKind = 0;
        playNaifen();
    } else if (name == "reshuihu_dongwu") {
        if (_isPouring) return;
        _pourKind = 1;
        playReshui();
    } else if (name == "chuifengtong1_dongwu") {
        removeWind();
    }
}
