// Building the salon, placement on and off the stage, the routing's questions and the drag hooks that
// hand each tool to its own file.
#include "game/rooms/queen/QueenMediator.h"

#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/mediator/FrameworkHooks.h"
#include "game/mediator/FuncState.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/GuideArrow.h"
#include "game/mediator/SildeFunc.h"
#include "game/mediator/ToolNames.h"
#include "game/rooms/queen/HairState.h"
#include "game/rooms/queen/WangguanState.h"
#include "game/services/GameData.h"
#include "game/services/GameEffectLayer.h"
#include "game/services/GameReaderManager.h"

// onRun() fills this with the "page" node of the tray. While it is null, trayTool() asks
// getPageContainer() for the pages instead.
ve::Node* QueenMediator::_node = nullptr;
QueenMediator* QueenMediator::makeupMediatorInstance = nullptr;

namespace {
// The backdrop layer's tag in the game scene, where the candle burns.
constexpr int kBackdropTag = 1110;
}

void QueenMediator::resetClassState() {
    _node = nullptr;
    makeupMediatorInstance = nullptr;
}

// Clears the pointer only if it still names this room, so a room destroyed late does not wipe out
// the entry of one built after it.
QueenMediator::~QueenMediator() {
    if (makeupMediatorInstance == this) makeupMediatorInstance = nullptr;
}

bool QueenMediator::init() {
    if (!ButtonMediator::init()) return false;
    setRoomHooks(this);
    return true;
}

int QueenMediator::getHeadType() const { return _headType; }
void QueenMediator::setHeadType(int type) { _headType = type; }
SildeFunc* QueenMediator::getSildeFunc() const { return _sildeFunc; }
void QueenMediator::setSildeFunc(SildeFunc* slide) { _sildeFunc = slide; }

// The flags and pointers are reset before onRun(), because onRun() creates the stroke detector.
// Resetting _sildeFunc afterwards would lose the new one.
void QueenMediator::onEnter() {
    _wornCrown = nullptr;
    _isContent = false;
    _isHairCareDone = false;
    _sildeFunc = nullptr;
    _isCombingFinished = false;
    _isCrownPlacing = false;
    _isSprayDone = false;
    onRun();
    ButtonMediator::onEnter();
    // Lets go of a step state held over from an earlier stay, so the room begins with neither hair
    // care nor a gem game.
    _funcState = nullptr;
}

void QueenMediator::onExit() {
    // Cleared before the base class leaves the stage, so code run from there already finds no
    // running room.
    makeupMediatorInstance = nullptr;
    ButtonMediator::onExit();
}

void QueenMediator::onRun() {
    _uiNode = GameReaderManager::getNodeReaderFile("wanghou_dressup_ui.csb", "bottom", 2);
    if (_uiNode) {
        addChild(_uiNode);
        setReaderUINode(_uiNode);
        _node = _uiNode->findDescendantByName("page");
    }

    _rackNode = GameReaderManager::getNodeReaderFile("wanghou_dressup_ui2.csb", "right_center", 2);
    if (_rackNode) {
        addChild(_rackNode);
        _rackNode->setVisible(false);
        // The rack waits hidden, half its own width to the right of where the layout put it: a
        // rack 400 wide starts 200 further right.
        _rackNode->setPositionX(_rackNode->getPositionX() + _rackNode->getContentSize().width * 0.5f);
        _listArea = _rackNode->findDescendantByName("quyu_zhuomian2_wanghou_dressup");
    }

    ve::Node* face = zhengmian();
    ve::Node* eyes = face ? face->getChildByName("biyan") : nullptr;
    for (int i = 0; i < 3; ++i)
        _eyeFrames[i] = eyes ? eyes->getChildByName(tool_names::format("biyan%d_wanghou_dressup", i + 1)) : nullptr;
    // One blink cycle takes 3.3 s: a wait of 3 s, then three steps 0.1 s apart. Phases 0 to 2 each
    // show one frame. Phase 3 matches no frame, so biyan() hides all three until the next cycle.
    if (ve::Node* first = _eyeFrames[0]) {
        auto phase = [this](int p) { return ve::CallFunc::create([this, p] { biyan(p); }); };
        first->runAction(ve::RepeatForever::create(
            ve::Sequence::create({ve::DelayTime::create(3), phase(0), ve::DelayTime::create(0.1f), phase(1),
                                  ve::DelayTime::create(0.1f), phase(2), ve::DelayTime::create(0.1f), phase(3)})));
    }

    // The earrings chosen before, here or in the dress-up room.
    const int earring = GameData::getInstance()->getEarringIndex();
    auto* earrings = face ? dynamic_cast<ve::Sprite*>(face->getChildByName("earring_wanghou_dressup")) : nullptr;
    // An index of 0 keeps the picture the scene came with. An index of 2, for example, loads
    // earring2_wanghou_dressup.png.
    if (earrings && earring > 0) earrings->setTexture(tool_names::format("earring%d_wanghou_dressup.png", earring));

    makeupMediatorInstance = this;
    _sildeFunc = SildeFunc::create();
    if (_sildeFunc) {
        // A stroke starts on the picture of its step and index, counted from 1 and 2.
        _sildeFunc->setStartPictureName([](int step, int index) { return HairState::frameName(step + 1, index + 2); });
        addChild(_sildeFunc);
    }
    _headType = HEAD_NONE;
    if (ve::Node* back = backOfHead()) back->setLocalZOrder(2);

    initAnimation();

    // Noted while the room is being built, before a drag can move the comb from its place in the
    // layout.
    if (ve::Node* comb = trayComb()) _combHome = comb->getPosition();
    // updateFace() sets a mood at once and a second one 3 s later, so the interval has to stay
    // longer than 3 s. With 7 s the changes come at 7, 10, 14 and 17 s.
    schedule([this](float dt) { updateFace(dt); }, FACE_KEY, 7);
    _crownLockItems = {3, 6};
}

// The candle hangs on the backdrop layer, a sibling found through the parent. The room must
// therefore already have a parent when this runs, and without a backdrop or animation there is
// simply no candle.
void QueenMediator::initAnimation() {
    ve::Node* game = getParent();
    ve::Node* backdrop = game ? game->getChildByTag(kBackdropTag) : nullptr;
    if (!backdrop) return;
    ve::SkeletonAnimation* candle = ve::SkeletonAnimation::createWithJsonFile("lazhu.json", "lazhu.atlas", 1.0f);
    if (!candle) return;
    candle->setScale(GameOther::getWindowSmallScale());
    candle->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
    // The place is scaled separately for width and height, while the picture gets one common scale
    // and keeps its proportions. With factors of 1.5 and 1.2 the candle stands at 102, 896.4.
    candle->setPosition(68 * GameOther::getWindwoWidthScale(), 747 * GameOther::getWindwoHeightScale());
    backdrop->addChild(candle);
    candle->setAnimation(0, "animation", true);
}

// ---- scene look-ups ----

ve::Node* QueenMediator::zhengmian() const {
    // The look-ups from here on search by name at each call and pass a missing parent on as null,
    // so callers have to test the result.
    ve::Node* player = getPlayerNode();
    return player ? player->getChildByName("zhengmian") : nullptr;
}

ve::Node* QueenMediator::backOfHead() const {
    ve::Node* player = getPlayerNode();
    return player ? player->getChildByName("shutoubeimian") : nullptr;
}

ve::Node* QueenMediator::hairdo() const {
    ve::Node* face = zhengmian();
    return face ? face->getChildByName("shuqi_wanghou_dressup") : nullptr;
}

ve::Node* QueenMediator::trayTool(const char* page, const char* name) const {
    ve::Node* pages = _node ? _node : getPageContainer();
    ve::Node* holder = pages ? pages->getChildByName(page) : nullptr;
    return holder ? holder->getChildByName(name) : nullptr;
}

ve::Node* QueenMediator::trayComb() const { return trayTool("page1", "shuzi_wanghou_dressup"); }

// Step and index count from 0, while the pictures count from 1 and 2. The clip at step 7, index 0
// therefore has its target in frameName(8, 2). The start picture given to the stroke detector in
// onRun() uses the same shift, and the two must stay in agreement.
ve::Node* QueenMediator::clipTarget() const {
    ve::Node* back = backOfHead();
    if (!back || !_funcState) return nullptr;
    return back->getChildByName(HairState::frameName(_funcState->getStep() + 1, _funcState->getIndex() + 2));
}

// ---- the routing's questions ----

void QueenMediator::queenDecodeJingziMove(ve::Touch* touch) { decodeJingziMove(touch); }
// True during the gem game as well, since _funcState holds whichever step state is running.
// queenHeadType() tells the two apart.
bool QueenMediator::queenHasHairState() const { return static_cast<bool>(_funcState); }
// Gives 0 both for the first step and when no state is running, so the caller needs
// queenHasHairState() to tell them apart.
int QueenMediator::queenHairStep() const { return _funcState ? _funcState->getStep() : 0; }
int QueenMediator::queenHairIndex() const { return _funcState ? _funcState->getIndex() : 0; }
int QueenMediator::queenHeadType() const { return getHeadType(); }
bool QueenMediator::queenCombingFinished() const { return _isCombingFinished; }
bool QueenMediator::queenTouchBegan(ve::Touch* touch) { return onTouchBegan(touch); }

// Claims a touch only on the hair clip during hair care or on a gem during the gem game. Returning
// false leaves the touch unclaimed.
bool QueenMediator::onTouchBegan(ve::Touch* touch) {
    if (!touch) return false;
    const ve::Vec2 location = touch->getLocation();
    if (_headType == HEAD_HAIR_CARE) {
        ve::Node* back = backOfHead();
        ve::Node* clip = back ? back->getChildByName("faka_wanghou_dressup") : nullptr;
        if (!clip || !GameOther::getIsClickNode(clip, location, true)) return false;
        setClickTargetNode(clip);
        decodeTouch();
        return true;
    }
    if (_headType == HEAD_GEM_GAME) {
        auto* state = dynamic_cast<WangguanState*>(_funcState.get());
        // One gem at a time: while a node is already clicked or being dragged, a second touch is
        // refused and cannot replace the target.
        if (!state || getClickTargetNode() || getDropTargetNode()) return false;
        ve::Node* group = WangguanState::group(getPlayerNode(), state->getType());
        if (!group) return false;
        for (int k = 1; k <= WangguanState::GEM_COUNT; ++k) {
            ve::Node* gem = group->getChildByName(WangguanState::gemName(state->getType(), k));
            if (gem && GameOther::getIsClickNode(gem, location, true)) {
                setClickTargetNode(gem);
                decodeTouch();
                return true;
            }
        }
    }
    return false;
}

// ---- drag hooks ----

void QueenMediator::onVirtualDropBegin(ve::Touch* touch) {
    // Holds the moods still during a drag. The second look that updateFace() has pending also
    // checks this key, so it is silenced too. onVirtualDropEnd() starts the moods again.
    unschedule(FACE_KEY);
    ve::Node* tool = getDropTargetNode();
    if (!tool) return;
    const std::string& name = tool->getName();
    if (name == "shuzi_wanghou_dressup") {
        if (_sildeFunc && !_sildeFunc->getIsStart()) {
            // The detector gets the direction of the current stroke before updateState() starts.
            // The STATE_KEY schedule also serves as the sign that combing is under way: the move
            // and end hooks both test it.
            setStep();
            schedule([this](float dt) { updateState(dt); }, STATE_KEY, 0);
        }
    } else if (name == "shuzi2_wanghou_dressup") {
        createJiantou(hairdo());
    } else if (name == "faka_wanghou_dressup") {
        if (ve::Node* target = clipTarget()) {
            target->setVisible(true);
            // Shows the clip's target faintly, at 90 of 255 or about 35 percent, as a hint of
            // where it belongs. onVirtualDropEnd() hides it again.
            target->setOpacity(90);
        }
    } else if (name == "dingxing_wanghou_dressup") {
        // The spray is registered under the drag icon, and onVirtualDropEnd() passes the same icon
        // to remove it.
        if (getDropIcon())
            GameEffectLayer::getInstance()->addParticleSystemQuad(GameOther::getPlatformPlist("shachong"), getDropIcon(),
                                                                  sprayPoint(touch->getLocation()), this, false, 0);
    } else if (name == "juanfaqi_wanghou_dressup") {
        ve::Node* face = zhengmian();
        ve::Node* fringe = face ? face->getChildByName("liuhaidonghua") : nullptr;
        if (!fringe) return;
        // The pulse repeats without end, 0.8 s up to 1.2 and 0.8 s back, so onVirtualDropEnd() has
        // to stop it.
        auto pulse = [](ve::Node* spot) {
            if (!spot) return;
            spot->setVisible(true);
            spot->runAction(ve::RepeatForever::create(
                ve::Sequence::create({ve::ScaleTo::create(0.8f, 1.2f), ve::ScaleTo::create(0.8f, 1)})));
        };
        ve::Node* curledRight = fringe->getChildByName("liuhai2_2wanghou_dressup");
        ve::Node* curledLeft = fringe->getChildByName("liuhai2_1wanghou_dressup");
        // Only a side still to be curled gets a hint: once its curled picture is visible, its spot
        // stays as it is.
        if (curledRight && !curledRight->isVisible()) pulse(fringe->getChildByTag(TAG_SPOT_RIGHT));
        if (curledLeft && !curledLeft->isVisible()) pulse(fringe->getChildByTag(TAG_SPOT_LEFT));
    }
}

void QueenMediator::onVirtualDropMove(ve::Touch* touch) {
    // While combing is under way every move belongs to the stroke detector. The return keeps the
    // other tools out even if the detector or the state is absent.
    if (isScheduled(STATE_KEY)) {
        if (_sildeFunc && _funcState)
            _sildeFunc->onTouchMove(backOfHead(), touch, _funcState->getStep(), _funcState->getIndex());
        return;
    }
    decodeGameEffect(touch);
}

// Tools are told apart by their full node names. Gems are matched by a part of the name, because
// gemName() gives a different name for each crown and number.
void QueenMediator::decodeGameEffect(ve::Touch* touch) {
    ve::Node* tool = getDropTargetNode();
    if (!tool) return;
    const std::string& name = tool->getName();
    if (name == "faka_wanghou_dressup")
        toolsFuncFak(touch);
    else if (name == "shuzi2_wanghou_dressup")
        toolsFuncHair(touch);
    else if (name == "juanfaqi_wanghou_dressup")
        toolsFuncJuan(touch);
    else if (name == "dingxing_wanghou_dressup")
        toolsFuncDingxing(touch);
    else if (name.find("baoshi") != std::string::npos)
        toolsFuncBaoshi(touch);
}

void QueenMediator::onVirtualDropEnd(ve::Touch*) {
    removeChildByTag(TAG_ARROW);
    // The schedule is stopped before the detector is told that the stroke is over, so combing no
    // longer counts as under way when done() runs.
    if (isScheduled(STATE_KEY)) {
        unschedule(STATE_KEY);
        if (_sildeFunc) _sildeFunc->done();
    }
    // Placed before the test for a tool, so the moods resume even if the drag ends without a
    // target.
    schedule([this](float dt) { updateFace(dt); }, FACE_KEY, 6);
    ve::Node* tool = getDropTargetNode();
    if (!tool) return;
    const std::string& name = tool->getName();
    if (name == "dingxing_wanghou_dressup") {
        GameEffectLayer::getInstance()->removeParticleSystemQuad(getDropIcon());
        // updateStar() sets this flag once the hair sparkles. The sparkle stays 1 s after the
        // spray is put down. If the drag ended earlier, there is nothing to clear.
        if (_isSprayDone) {
            runAction(ve::Sequence::create({ve::DelayTime::create(1), ve::CallFunc::create([this] {
                                                _isSprayDone = false;
                                                GameOther::clearEffect();
                                            })}));
        }
    } else if (name == "faka_wanghou_dressup") {
        if (ve::Node* target = clipTarget()) target->setVisible(false);
    } else if (name == "juanfaqi_wanghou_dressup") {
        ve::Node* face = zhengmian();
        ve::Node* fringe = face ? face->getChildByName("liuhaidonghua") : nullptr;
        if (!fringe) return;
        for (int tag : {TAG_SPOT_LEFT, TAG_SPOT_RIGHT}) {
            if (ve::Node* spot = fringe->getChildByTag(tag)) {
                spot->setVisible(false);
                // A pulse can be cut off at any size, say 1.1, so the scale goes back to 1 for the
                // next drag.
                spot->setScale(1);
                spot->stopAllActions();
            }
        }
    }
}

void QueenMediator::onVirtualEnd(ve::Touch* touch, const std::string& name) { touchEndFunc(touch, name); }

void QueenMediator::onVirtualPage() {}

// ---- guides and the shell ----

void QueenMediator::createJiantou(ve::Node* node) {
    if (!node) return;
    ve::Node* parent = node->getParent() ? node->getParent() : getPlayerNode();
    // A node's position is given in its parent's space, so the parent does the conversion. The
    // arrow then moves 100 layout units to the left, which is 150 at a width factor of 1.5.
    ve::Vec2 at = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    at.x -= 100 * GameOther::getWindwoWidthScale();
    guide_arrow::add(this, at, GameOther::getWindowSmallScale());
}

void QueenMediator::setMenu(bool shown) {
    FrameworkHooks::get()->setMenuShown(shown);
}

void QueenMediator::allVisble(bool shown) {
    if (ve::Node* table = findReaderUINode("zhuomian_wanghou_dressup")) table->setVisible(shown);
}

void QueenMediator::removeFuncState() {
    // The state leaves the tree while _funcState still holds a reference, so it stays alive
    // through its own removal. A state that was never added to this room is only released.
    if (_funcState && _funcState->getParent() == this) _funcState->removeFromParent();
    _funcState = nullptr;
}
