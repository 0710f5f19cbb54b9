// Hair care: the brush over the hair opens the back view, the comb's strokes go through the 13 steps,
// the two clip steps take the comb away and bring the clip tray, and the finish puts the new hairdo on.
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/SildeFunc.h"
#include "game/rooms/queen/HairState.h"
#include "game/rooms/queen/QueenMediator.h"
#include "game/services/GameSoundManager.h"

namespace {
// Hair care runs on one HairState kept in _funcState, which delayed steps look up again and give
// up on when it is gone. startHairCare installs it, updateState moves it on when _sildeFunc
// reports a finished stroke, and setStep then hands _sildeFunc the next direction. At a clip step
// that polling stops and touches take over: toolsFuncFak settles the clip, and fastenClip advances
// the state and brings the comb back or leads to shutouOver. _isDropEnabled is off while the brush
// or comb is carried away, so whatever ends that motion has to turn it on again.
constexpr float kClipTrayShift = 500;
}

// A visible hairdo or a set _isHairCareDone turns the touch away, and shutouOver sets both, so
// finished hair care does not start again from here. The point tested lies 50 scaled units left of
// the finger and 10 above it.
void QueenMediator::toolsFuncHair(ve::Touch* touch) {
    ve::Node* hair = hairdo();
    if (!hair || hair->isVisible()) return;
    const ve::Vec2 point = touch->getLocation() + ve::Vec2(-50 * GameOther::getWindwoWidthScale(),
                                                           10 * GameOther::getWindwoHeightScale());
    if (!GameOther::getIsClickRectNodeScale(hair, point, 80, true) || _isHairCareDone) return;
    startHairCare();
}

void QueenMediator::startHairCare() {
    removeChildByTag(TAG_ARROW);
    setMenu(false);
    HairState* state = HairState::create(getPlayerNode());
    if (!state) return;
    _funcState = state;
    state->show();
    if (!getChildByTag(TAG_STATE)) addChild(state, 1, TAG_STATE);
    allVisble(false);
    _isDropEnabled = false;

    // The brush drops out of sight; the tray keeps it hidden until hair care is over.
    auto brushGone = [this] {
        if (ve::Node* shadow = trayTool("page1", "_shuzi2_wanghou_dressup")) shadow->setVisible(false);
        onEndCallBackManural();
        setClickTargetNode(nullptr);
        _isDropEnabled = true;
    };
    if (ve::Sprite* icon = getDropIcon())
        icon->runAction(ve::Sequence::create({ve::MoveBy::create(0.6f, ve::Vec2(0, -1024 * GameOther::getWindwoHeightScale())),
                                              ve::CallFunc::create(brushGone)}));
    else
        brushGone();

    if (ve::Node* comb = trayComb()) {
        // The comb starts 400 scaled units under its home and waits half a second before rising,
        // so it arrives after 1.5 seconds, when the brush, which falls for 0.6, is already gone.
        comb->setPosition(_combHome - ve::Vec2(0, 400 * GameOther::getWindwoHeightScale()));
        comb->setVisible(true);
        comb->runAction(
            ve::Sequence::create({ve::DelayTime::create(0.5f), ve::MoveTo::create(1, _combHome)}));
    }
    _headType = HEAD_HAIR_CARE;
}

void QueenMediator::setStep() {
    if (!_sildeFunc || !dynamic_cast<HairState*>(_funcState.get())) return;
    const int direction = HairState::strokeDirection(_funcState->getStep(), _funcState->getIndex());
    // CLIP is not a direction to stroke in, so a clip step leaves _sildeFunc with the one it had.
    if (direction != HairState::CLIP) _sildeFunc->setDirection(DIRECTION(direction));
}

void QueenMediator::updateState(float) {
    auto* state = dynamic_cast<HairState*>(_funcState.get());
    if (!_sildeFunc || !state) {
        unschedule(STATE_KEY);
        return;
    }
    if (!_sildeFunc->getIsEnd()) return;
    if (state->getStep() > 12) {
        unschedule(STATE_KEY);
        return;
    }
    _sildeFunc->done();
    // The state has to move on before setStep() reads its step and index, or _sildeFunc would be
    // given the direction of the stroke just finished.
    state->nextStep();
    setStep();
    if (state->isFaka()) {
        hideShuzi(true);
        unschedule(STATE_KEY);
    } else if (!getDropTargetNode()) {
        hideShuzi(false);
    }
}

// With toTray false the tray comb flies in from 500 right of and 300 above its home and ends
// turned to -35, the angle queenTools() carries it at. With true the dragged icon spins away for a
// second, and only then is the tray comb set home and hidden and the drag ended; without an icon
// that happens at once.
void QueenMediator::hideShuzi(bool toTray) {
    ve::Node* comb = trayComb();
    if (!comb) return;
    const ve::Vec2 home = _combHome;
    if (!toTray) {
        comb->setVisible(true);
        comb->setPosition(home + ve::Vec2(500, 300));
        comb->setRotation(360);
        comb->runAction(ve::Spawn::create({ve::RotateTo::create(1, -35), ve::MoveTo::create(1, home)}));
        return;
    }
    _isDropEnabled = false;
    auto putAway = [this, comb, home] {
        comb->setPosition(home);
        comb->setVisible(false);
        onEndCallBackManural();
        setClickTargetNode(nullptr);
        _isDropEnabled = true;
    };
    ve::Sprite* icon = getDropIcon();
    if (!icon) {
        putAway();
        return;
    }
    // Off the right edge, level with the tray comb.
    ve::Vec2 exit(768 * GameOther::getWindwoWidthScale(),
                  comb->getParent() ? comb->getParent()->convertToWorldSpace(comb->getPosition()).y : comb->getPositionY());
    // MoveTo works in the space of the icon's parent, so the world point is converted first.
    if (icon->getParent()) exit = icon->getParent()->convertToNodeSpace(exit);
    icon->runAction(ve::Sequence::create({ve::Spawn::create({ve::RotateBy::create(1, 360), ve::MoveTo::create(1, exit)}),
                                          ve::CallFunc::create(putAway)}));
}

void QueenMediator::toolsFuncFak(ve::Touch*) {
    ve::Node* target = clipTarget();
    if (!target || !GameOther::getisClickNodes(target, getDropIcon(), false)) return;
    adsorbDropIcon(target, [this] { fastenClip(); }, false);
}

void QueenMediator::fastenClip() {
    auto* state = dynamic_cast<HairState*>(_funcState.get());
    ve::Node* target = clipTarget();
    if (!state || !target) return;
    GameSoundManager::getInstance()->playEffect("tiedongxi.mp3");
    target->setVisible(true);
    target->setOpacity(0);
    target->runAction(ve::Sequence::create({ve::FadeIn::create(1), ve::CallFunc::create([this, target] {
        // The fade takes a second, in which the state may have been removed, so it is looked up
        // again instead of captured.
        auto* hair = dynamic_cast<HairState*>(_funcState.get());
        if (!hair) return;
        target->setOpacity(255);
        // Advanced before getStep() and isFaka() are read below: both answers describe the state
        // after this clip.
        hair->nextStep();
        ve::Node* back = backOfHead();
        ve::Node* clipTray = back ? back->getChildByName("tuopan_wanghou_dressup") : nullptr;
        ve::Node* clip = back ? back->getChildByName("faka_wanghou_dressup") : nullptr;
        const auto slideOut = [] { return ve::EaseBackOut::create(ve::MoveBy::create(0.8f, ve::Vec2(-kClipTrayShift, 0))); };
        if (clipTray) clipTray->runAction(slideOut());
        // The last clip stays where it was fastened: it is not offered again before the finish.
        const bool last = hair->getStep() == 12;
        if (clip)
            clip->runAction(last ? static_cast<ve::Action*>(slideOut())
                                 : ve::Sequence::create({slideOut(), ve::Show::create()}));
        if (last) {
            if (_uiNode) yanhuaParticleEffect(this, _uiNode->getPosition());
            runAction(ve::Sequence::create({ve::DelayTime::create(2), ve::CallFunc::create([this] { shutouOver(); })}));
        } else if (!hair->isFaka()) {
            hideShuzi(false);
        }
    })}));
}

void QueenMediator::shutouOver() {
    auto* state = dynamic_cast<HairState*>(_funcState.get());
    if (!state) return;
    setMenu(true);
    // The last use of the state pointer; removeFuncState() below gives the state up.
    state->over();
    _headType = HEAD_NONE;

    if (ve::Node* face = zhengmian()) {
        if (ve::Node* start = face->getChildByName("chushihair")) start->setVisible(false);
    }
    if (ve::Node* hair = hairdo()) hair->setVisible(true);
    resumeFaceAfterCare();

    removeFuncState();
    allVisble(true);

    // Undoes what brushGone hid at the start of hair care.
    if (ve::Node* shadow = trayTool("page1", "_shuzi2_wanghou_dressup")) shadow->setVisible(true);
    if (ve::Node* brush = trayTool("page1", "shuzi2_wanghou_dressup")) {
        brush->setVisible(true);
        brush->setOpacity(255);
    }
    // The curler and the spray come next.
    moveTrayToPage(1);
    _isHairCareDone = true;
    _isCombingFinished = true;
}
