// Crowns: a chosen crown flies to the queen's head, shows itself whole and goes to the stand for the gem
// game; every gem is accepted only by its own setting; after the fifth the finished crown is worn.
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/ToolNames.h"
#include "game/rooms/queen/QueenMediator.h"
#include "game/rooms/queen/WangguanState.h"
#include "game/services/GameSoundManager.h"

namespace {
// How far the crown's group rises to show the crown whole above the head.
constexpr float kRevealRise = 277;

// Finds the place on the face for a crown, so crown 3 is looked up as "wangguan3". Null if the
// face, the holder or the slot is missing.
ve::Node* crownSlot(ve::Node* face, int crown) {
    ve::Node* slots = face ? face->getChildByName("wangguan") : nullptr;
    return slots ? slots->getChildByName(tool_names::format("wangguan%d", crown)) : nullptr;
}
} // namespace

// Starts a timed chain on the flying copy: flight, 0.1 s pause, revealCrown(), 1 s pause,
// startGemGame(). The game begins 2 s after a tap and 1.9 s after a drop. _isCrownPlacing stays
// set until the finished crown has flown back to the head.
void QueenMediator::placeCrown(ve::Sprite* picture, int crown, bool byTap, const ve::Vec2& at) {
    _childTouchMode = 1;
    _isCrownPlacing = true;
    ve::Sprite* copy = GameOther::cloneSprite(picture);
    if (copy) {
        copy->setScale(GameOther::getWindowBigScale());
        copy->setPosition(byTap ? picture->convertToWorldSpace(ve::Vec2::ZERO) : at);
        addChild(copy, byTap ? 5 : 2, TAG_CROWN_COPY);
    }
    if (!byTap) onEndCallBackManural();

    ve::Node* slot = crownSlot(zhengmian(), crown);
    const ve::Vec2 target = slot ? slot->convertToWorldSpace(ve::Vec2::ZERO) : (copy ? copy->getPosition() : at);
    if (_wornCrown) {
        _wornCrown->removeFromParent();
        // Removal can free the crown, so the pointer is emptied with it.
        _wornCrown = nullptr;
    }
    ve::Node* runner = copy ? static_cast<ve::Node*>(copy) : this;
    runner->runAction(ve::Sequence::create({ve::MoveTo::create(byTap ? 0.9f : 0.8f, target), ve::DelayTime::create(0.1f),
                                            ve::CallFunc::create([this, crown] { revealCrown(crown); }),
                                            ve::DelayTime::create(1),
                                            ve::CallFunc::create([this, crown] { startGemGame(crown); })}));
}

void QueenMediator::revealCrown(int crown) {
    // The copy is only hidden here, because it runs the sequence that still has to call
    // startGemGame(). Removing it now would end the chain.
    if (ve::Node* copy = getChildByTag(TAG_CROWN_COPY)) copy->setVisible(false);
    ve::Node* player = getPlayerNode();
    if (ve::Node* c = WangguanState::crown(player, crown))
        for (ve::Node* child : c->getChildren()) child->setVisible(true);
    if (ve::Node* group = WangguanState::group(player, crown)) {
        // The rise is temporary: startGemGame() takes off the same amount, so a group at 100 goes
        // to 377 and back. The two must change together.
        group->setPositionY(group->getPositionY() + kRevealRise);
        GameOther::toolsFadeOut(group, 3);
    }
    if (player) {
        const ve::Size size = player->getContentSize();
        const ve::Vec2 centre = player->convertToWorldSpace(ve::Vec2(size.width / 2, size.height / 2));
        yanhuaParticleEffect(this, convertToNodeSpace(centre));
    }
}

void QueenMediator::startGemGame(int crown) {
    ve::Node* player = getPlayerNode();
    if (ve::Node* group = WangguanState::group(player, crown)) {
        // The fade begun in revealCrown() can still be running 1 s later. It is stopped before
        // opacity and height are restored, or it would go on dimming the stand.
        group->stopAllActions();
        group->setOpacity(255);
        group->setVisible(true);
        group->setPositionY(group->getPositionY() - kRevealRise);
    }
    if (_uiNode) _uiNode->setVisible(false);
    jiaziMoveOut(nullptr);
    WangguanState* state = WangguanState::create(player, crown);
    _funcState = state;
    _headType = HEAD_GEM_GAME;
    if (state && !getChildByTag(TAG_STATE)) addChild(state, 1, TAG_STATE);
    setMenu(false);
    if (state) state->show();
    _isDropEnabled = true;
    // The copy can go now: this call is the last step of its sequence.
    removeChildByTag(TAG_CROWN_COPY);
    // Ends the touch mode set in placeCrown(), 2 s after the game appears.
    runAction(ve::Sequence::create({ve::DelayTime::create(2), ve::CallFunc::create([this] { _childTouchMode = 0; })}));
}

// Runs on each move of a dragged gem. A gem and its setting share one name, so other settings are
// skipped even when the gem lies over them. On contact the icon is drawn to the setting, and
// setGem() follows as the callback.
void QueenMediator::toolsFuncBaoshi(ve::Touch*) {
    auto* state = dynamic_cast<WangguanState*>(_funcState.get());
    ve::Node* gem = getDropTargetNode();
    if (!state || !gem) return;
    const int crown = state->getType();
    ve::Node* c = WangguanState::crown(getPlayerNode(), crown);
    if (!c) return;
    for (int k = 1; k <= WangguanState::GEM_COUNT; ++k) {
        ve::Node* setting = c->getChildByName(WangguanState::gemName(crown, k));
        if (!setting || setting->getName() != gem->getName()) continue;
        if (GameOther::getisClickNodes(setting, getDropIcon(), false)) {
            adsorbDropIcon(setting, [this, setting, crown] { setGem(setting, crown); }, false);
            return;
        }
    }
}

void QueenMediator::setGem(ve::Node* setting, int crown) {
    auto* state = dynamic_cast<WangguanState*>(_funcState.get());
    if (!state) return;
    GameOther::toolsFadeIn(setting, 0.6f);
    GameSoundManager::getInstance()->playEffect("tiedongxi.mp3");
    state->nextStep();
    // Read after nextStep(), so the gem just set is included: four of five return here, the fifth
    // goes on to the ending.
    if (state->getCount() < WangguanState::GEM_COUNT) return;
    if (_uiNode) yanhuaParticleEffect(this, _uiNode->getPosition());
    runAction(ve::Sequence::create({ve::DelayTime::create(1.5f), ve::CallFunc::create([this, crown] { endGemGame(crown); })}));
}

// The finished crown is copied before over() and before the state is released. The state itself
// goes last, since it is used until then.
void QueenMediator::endGemGame(int crown) {
    auto* state = dynamic_cast<WangguanState*>(_funcState.get());
    if (!state) return;
    decodePrintScreenWangguan(crown);
    setMenu(true);
    state->over();
    resumeFaceAfterCare();
    if (_uiNode) _uiNode->setVisible(true);
    _headType = HEAD_NONE;
    removeFuncState();
}

void QueenMediator::decodePrintScreenWangguan(int crown) {
    ve::Node* player = getPlayerNode();
    auto* finished = dynamic_cast<ve::Sprite*>(WangguanState::crown(player, crown));
    ve::Sprite* worn = finished ? GameOther::cloneSprite(finished) : nullptr;
    if (worn) {
        worn->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
        player->addChild(worn);
        ve::Node* slot = crownSlot(zhengmian(), crown);
        ve::Node* plain = finished->getChildByName(tool_names::format("wangguan%d_1wanghou_dressup", crown));
        // The flight ends at the slot's height less the plain picture's height within the crown:
        // 600 and 40 give 560. A missing node counts as 0.
        const float y = (slot ? slot->getPositionY() : 0) - (plain ? plain->getPositionY() : 0);
        worn->runAction(ve::MoveTo::create(1, ve::Vec2(0, y)));
    }
    // Null if no copy could be made, which placeCrown() allows for when it takes off the old
    // crown.
    _wornCrown = worn;
    // Timed on the room, not on the crown: taking the crown off during its flight must not leave the
    // crowns locked for the rest of the visit.
    runAction(ve::Sequence::create({ve::DelayTime::create(1), ve::CallFunc::create([this] { _isCrownPlacing = false; })}));
}
