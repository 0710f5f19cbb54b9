// The fire: nine logs laid one by one into the slot the dragged pile last passed over, then the fire
// stones struck against each other, each strike throwing sparks and filling the bar once, until the fifth
// fill leaves the campfire burning.
// A slot's opacity carries its state: 255 a laid log, 254 the slot the current drag has chosen, 90 an
// empty slot shown as a ghost.
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/StrokeProgressBar.h"
#include "game/mediator/ToolNames.h"
#include "game/rooms/fox/FoxMediator.h"

namespace {
// One key for starting, querying and stopping the fill timer, so a strike can tell whether a fill
// is still running.
const char* const kProgressKey = "updateProgress";
// A chosen slot looks as solid as a laid one but compares unequal to kLaid, so a drag that moves
// on can still turn it back into a ghost.
constexpr std::uint8_t kLaid = 255, kChosen = 254, kGhost = 90;
}

// Marks a slot under the finger for placeLog to read. A finger over no free slot changes nothing,
// so the last slot passed keeps its mark. The loop has no break: where two free slots overlap
// under the finger, the later child wins.
void FoxMediator::toolsFuncMutou(ve::Touch* touch) {
    ve::Node* slots = groupChild("shenghuo", "shimu");
    if (!slots) return;
    const ve::Vec2 point = touch->getLocation();
    for (ve::Node* slot : slots->getChildren()) {
        if (slot->getOpacity() == kLaid || !GameOther::getIsClickNode(slot, point, false)) continue;
        // Resetting the free slots first keeps at most one slot at 254, so a drop lays one log.
        for (ve::Node* other : slots->getChildren())
            if (other->getOpacity() != kLaid) other->setOpacity(kGhost);
        slot->setOpacity(kChosen);
    }
}

// Turns the slot marked by toolsFuncMutou into a laid log and hides the ghosts. With no slot
// marked nothing is counted and manualEnd is not called; the pile just fades back in for another
// try.
void FoxMediator::placeLog() {
    ve::Node* fire = group("shenghuo");
    ve::Node* slots = fire ? fire->getChildByName("shimu") : nullptr;
    if (!slots) return;
    const float hs = GameOther::getWindwoHeightScale();
    ve::Node* outlines = fire->getChildByName("xuxian");
    ve::Node* pile = fire->getChildByName("muchai_dongwu");
    ve::Node* snowLog = fire->getChildByName("_muchai_xue_dongwu");
    bool placed = false;
    int index = 0;
    for (ve::Node* slot : slots->getChildren()) {
        // Counted from 1 for each child, laid or not, because the outline's name follows the
        // slot's place among its siblings: the third slot hides xuxian3_dongwu.
        ++index;
        if (slot->getOpacity() == kChosen) {
            slot->setOpacity(kLaid);
            placed = true;
            const std::string outline = tool_names::format("xuxian%d_dongwu", index);
            if (ve::Node* dotted = outlines ? outlines->getChildByName(outline) : nullptr) dotted->setVisible(false);
            // The old count is compared and then raised: the first log sees 0, the ninth sees 8
            // and leaves _logCount at 9, which the check after the loop relies on.
            if (_logCount++ == 8) {
                // The ninth log: the pile leaves and the stones come up.
                for (ve::Node* node : {pile, snowLog})
                    if (node) node->runAction(ve::MoveBy::create(1, ve::Vec2(300 * hs, 0)));
                for (const char* name : {"dahuoshi1_dongwu", "dahuoshi2_dongwu"}) {
                    ve::Node* stone = fire->getChildByName(name);
                    if (!stone) continue;
                    stone->setVisible(true);
                    // Dropped by the distance the action then climbs, so the stone ends exactly
                    // where the scene file put it.
                    stone->setPosition(stone->getPosition() - ve::Vec2(0, 300 * hs));
                    stone->runAction(ve::EaseBackOut::create(ve::MoveBy::create(1, ve::Vec2(0, 300 * hs))));
                }
            }
        } else if (slot->getOpacity() == kGhost) {
            slot->setVisible(false);
        }
    }
    if (placed) manualEnd();
    // With nine logs laid the pile is already sliding away and must not fade in again.
    if (_logCount != 9) {
        toolsFadeIn(pile, 1);
        toolsFadeIn(snowLog, 1);
    }
}

// Counts a strike on the moment of contact only. _isStoneTouching holds from the hit until the
// dragged point leaves the target, so resting one stone on the other gives one strike, and the
// next needs the stones apart first.
void FoxMediator::toolsFuncShitou(ve::Touch* touch) {
    ve::Node* fire = group("shenghuo");
    ve::Node* target = fire ? fire->getChildByName("dahuoshi1_dongwu") : nullptr;
    if (!target) return;
    const float ws = GameOther::getWindwoWidthScale(), hs = GameOther::getWindwoHeightScale();
    const ve::Vec2 point = touch->getLocation() + ve::Vec2(-30 * ws, 100 * hs);
    const bool hit = GameOther::getIsClickRectNode(target, point, 30, false);
    if (_isStoneTouching) {
        if (!hit) _isStoneTouching = false;
        return;
    }
    if (!hit) return;

    // A strike.
    _isStoneTouching = true;
    playEffect("fire.plist", ve::Vec2(target->getPositionX() * ws, target->getPositionY() * ws));
    // Made on the first strike and kept for the later ones. _campfire is set only after creation
    // succeeds, so if the holder or the particle file is absent the next strike tries again.
    if (!_campfire) {
        if (ve::Node* holder = fire->getChildByName("huoyan")) {
            if (ve::ParticleSystemQuad* campfire = ve::ParticleSystemQuad::create("gouhuo.plist")) {
                campfire->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
                campfire->setPosition(campfire->getPositionX() * 0.25f, -100);
                holder->addChild(campfire, 100, TAG_CAMPFIRE);
                campfire->setScale(GameOther::getWindowBigScale());
                // A weak start; updateProgress raises this rate after each fill.
                campfire->setEmissionRate(5);
                campfire->setLife(0.5f);
                campfire->setLifeVar(0.2f);
                campfire->setSpeed(80);
                _campfire = campfire;
            }
        }
    }
    // A strike while the bar still fills throws sparks only.
    if (!isScheduled(kProgressKey)) schedule([this](float dt) { updateProgress(dt); }, kProgressKey, 0);
}

// Builds the bar below its resting height and lets it rise from -200 to 34, both scaled by the
// height factor.
void FoxMediator::createProgress() {
    const float ws = GameOther::getWindwoWidthScale(), hs = GameOther::getWindwoHeightScale();
    ve::Node* progress = stroke_progress_bar::add(this, 5);
    if (!progress) return;
    progress->setScale(GameOther::getWindowSmallScale());
    progress->setRotation(90);
    progress->setPosition(384 * ws, -200 * hs);
    progress->runAction(ve::EaseBackOut::create(ve::MoveTo::create(0.6f, ve::Vec2(384 * ws, 34 * hs))));
}

// One frame of a fill. The ticks are counted apart from the bar, so the strikes still advance the
// fire when there is no bar to show.
void FoxMediator::updateProgress(float) {
    _strikeTicks += 2;
    ve::Node* progress = getChildByTag(TAG_PROGRESS);
    ve::ProgressTimer* bar = stroke_progress_bar::fillOf(progress);
    if (bar) bar->setPercentage(bar->getPercentage() + 2);
    // Counted in frames: a fill takes eleven.
    if (_strikeTicks <= 20) return;
    _strikeTicks = 0;
    unschedule(kProgressKey);
    // k is the number of fills finished before this one, 0 for the first.
    const int k = _strikeCount++;
    if (k < 4) {
        // The step grows with each fill: 5, 10, 15 and 20 are added, taking the rate from 5 to 10,
        // 20, 35 and 55 before the last fill sets 300.
        if (_campfire) _campfire->setEmissionRate(_campfire->getEmissionRate() + float(5 * k + 5));
        return;
    }
    // Strikes after the fifth fill still run the timer but change nothing more.
    if (k != 4) return;

    // The fifth fill: the fire burns.
    const float hs = GameOther::getWindwoHeightScale();
    manualEnd();
    if (_campfire) _campfire->setEmissionRate(300);
    if (ve::Node* fire = group("shenghuo")) {
        for (const char* name : {"dahuoshi1_dongwu", "dahuoshi2_dongwu"})
            if (ve::Node* stone = fire->getChildByName(name))
                stone->runAction(ve::EaseBackOut::create(ve::MoveBy::create(1, ve::Vec2(0, -300 * hs))));
    }
    // Run on the mediator itself, so the thaw starts after one second, as the stones finish
    // leaving, whether or not the stones or the bar exist.
    runAction(ve::Sequence::create({ve::DelayTime::create(1), ve::CallFunc::create([this] {
                                        if (_fox) _fox->addAnimation(TRACK_THAW, "xuebianshui", false);
                                    })}));
    if (progress) progress->runAction(ve::EaseBackOut::create(ve::MoveBy::create(0.6f, ve::Vec2(0, -200))));
}
