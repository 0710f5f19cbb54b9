// Hair care's steps: the stroke table and the pictures of each step.
#include "game/rooms/queen/HairState.h"
#include "game/rooms/queen/StateScenery.h"

#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/core/Create.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/SildeFunc.h"
#include "game/mediator/ToolNames.h"

namespace {

constexpr int D = DIRECTION_DOWN, U = DIRECTION_UP, R = DIRECTION_RIGHT, L = DIRECTION_LEFT, C = HairState::CLIP;
// Only the first `count` directions mean anything; the rest are zero-filled, and strokeDirection
// refuses to read them.
struct StepStrokes {
    int count;
    int direction[3];
};
// Indexed by _step from 0, while picture names count steps from 1. Clip strokes stand first in
// steps 7 and 12, and isFaka names those two positions itself, so the two have to change together.
constexpr StepStrokes kSteps[HairState::STEP_COUNT] = {
    {1, {D}},       {3, {U, U, U}}, {1, {D}},    {2, {L, D}}, {1, {D}},    {2, {L, D}}, {2, {D, D}},
    {2, {C, U}},    {1, {D}},       {2, {R, L}}, {1, {D}},    {1, {R}},    {1, {C}},
};

constexpr float kClipTrayShift = 500;

// The guide of the next stroke breathes along its length.
void pulseGuide(ve::Node* guide) {
    guide->runAction(ve::RepeatForever::create(ve::Sequence::create(
        {ve::ScaleTo::create(0.2f, 1, 1.2f), ve::DelayTime::create(0.1f), ve::ScaleTo::create(0.2f, 1, 1),
         ve::DelayTime::create(0.1f)})));
}

} // namespace

HairState* HairState::create(ve::Node* node) { return ve::createAutoreleased<HairState>(node); }

bool HairState::init(ve::Node* node) {
    if (!FuncState::init()) return false;
    _csbNode = node;
    _step = 0;
    _index = 0;
    _stepVector.clear();
    for (const StepStrokes& step : kSteps) _stepVector.push_back(step.count);
    return true;
}

// Out of range also answers CLIP, so a caller can't tell a bad index from a real clip stroke by
// the result alone.
int HairState::strokeDirection(int step, int index) {
    if (step < 0 || step >= STEP_COUNT || index < 0 || index >= kSteps[step].count) return CLIP;
    return kSteps[step].direction[index];
}

std::string HairState::frameName(int s, int j) {
    return tool_names::format("shutou%d_%dwanghou_dressup", s, j);
}

bool HairState::isFaka() const { return (_step == 7 || _step == 12) && _index == 0; }

ve::Node* HairState::backOfHead() const { return _csbNode ? _csbNode->getChildByName("shutoubeimian") : nullptr; }

ve::Node* HairState::frame(int s, int j) const {
    ve::Node* back = backOfHead();
    return back ? back->getChildByName(frameName(s, j)) : nullptr;
}

// Prepares the first step's pictures visible but fully transparent, because a fade changes only
// the opacity, and then starts the fades from the mirror's landing.
void HairState::show() {
    if (!_csbNode) return;
    state_scenery::dimBackdrop(_csbNode);
    ve::Node* back = backOfHead();
    if (!back) return;
    ve::Node* backView = back->getChildByName("beiying_wanghou_dressup");
    ve::Node* base = frame(1, 1);
    ve::Node* guide = frame(1, 2);
    for (ve::Node* node : {backView, base, guide}) {
        if (!node) continue;
        node->setVisible(true);
        node->setOpacity(0);
    }
    // The pictures wait for the mirror; they belong to the scene, not to this state, so the callback
    // holds them rather than the state (which the room may drop before the mirror lands).
    auto fadeInPictures = [backView, base, guide] {
        if (backView) backView->runAction(ve::FadeIn::create(0.5f));
        if (base) base->runAction(ve::FadeIn::create(0.2f));
        if (guide) {
            guide->runAction(ve::FadeIn::create(0.5f));
            pulseGuide(guide);
        }
    };
    state_scenery::dropIn(back->getChildByName("jingzi_wanghou_dressup"), fadeInPictures);
}

// Lifts the whole back view by the mirror's travel and clears the dimming only afterwards; without
// a back view the dimming fades at once.
void HairState::over() {
    if (!_csbNode) return;
    ve::Node* back = backOfHead();
    ve::Node* dim = _csbNode->getChildByName("shutou_wanghou_dressup");
    if (!back) {
        GameOther::toolsFadeOut(dim, 0.6f);
        return;
    }
    const float lift = state_scenery::travel(back->getChildByName("jingzi_wanghou_dressup"));
    back->runAction(ve::Sequence::create({ve::MoveBy::create(1, ve::Vec2(0, lift)),
                                          ve::CallFunc::create([dim] { GameOther::toolsFadeOut(dim, 0.6f); })}));
}

// Called after a finished stroke. Picture 1 of a step is its base, and stroke i has guide i + 2.
// In step 1, with three strokes, the first call hides shutou2_2 and shows shutou2_3; the third
// hides shutou2_1 and shutou2_4 and shows shutou3_1 and its guide shutou3_2. Step 12 is the last
// and never advances.
void HairState::nextStep() {
    if (_step == 12) return;
    ++_index;
    bool newStep = false;
    if (_index >= kSteps[_step].count) {
        _index = 0;
        ++_step;
        newStep = true;
    }
    const int s = _step + 1;
    auto hide = [](ve::Node* node) {
        if (!node) return;
        // The guide's pulse repeats forever, so it has to be stopped as well as hidden.
        node->stopAllActions();
        node->setVisible(false);
    };
    if (newStep) {
        hide(frame(s - 1, 1));
        hide(frame(s - 1, kSteps[_step - 1].count + 1));
        if (ve::Node* base = frame(s, 1)) base->setVisible(true);
    } else if (!(_step == 7 && _index == 1)) {
        // Skipped after the clip stroke of step 7: no guide was shown for it, and picture 2 of
        // that step is left as it is.
        hide(frame(s, _index + 1));
    }
    // A clip stroke brings in the tray instead of a guide, hence the early return.
    if (isFaka()) {
        slideClipTrayIn();
        return;
    }
    if (ve::Node* guide = frame(s, _index + 2)) {
        guide->setVisible(true);
        guide->setOpacity(0);
        guide->runAction(ve::FadeIn::create(0.5f));
        pulseGuide(guide);
    }
}

void HairState::slideClipTrayIn() {
    ve::Node* back = backOfHead();
    if (!back) return;
    for (const char* name : {"tuopan_wanghou_dressup", "faka_wanghou_dressup"}) {
        ve::Node* node = back->getChildByName(name);
        if (!node) continue;
        // A hidden node is first set 500 back so that the slide ends where it stood: from x 300 to
        // -200 and back to 300. A visible one slides on from its present place.
        if (!node->isVisible()) node->setPositionX(node->getPositionX() - kClipTrayShift);
        node->setVisible(true);
        // Only the clip has its opacity restored; the tray keeps its own.
        if (std::string(name) == "faka_wanghou_dressup") node->setOpacity(255);
        node->runAction(ve::EaseBackOut::create(ve::MoveBy::create(0.8f, ve::Vec2(kClipTrayShift, 0))));
    }
}
