// The dress-up room's life on stage: building the room (scene files, blink, buttons, the saved look) and
// the running-instance pointer.
#include "game/rooms/dressup/DressUpMediator.h"

#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "game/mediator/ListMediator.h"
#include "game/mediator/ToolNames.h"
#include "game/services/GameData.h"
#include "game/services/GameReaderManager.h"

DressUpMediator* DressUpMediator::dressupMediatorInstance = nullptr;

using tool_names::contains;

namespace {

// The buttons' fly-in: button at position i of the bar takes this many seconds times (i + 1).
constexpr float kButtonFlySecondsPerPlace = 0.6f;
// The blink: closed-eye pictures shown this long each, every few seconds.
constexpr float kBlinkPauseSeconds = 3.0f;
constexpr float kBlinkFrameSeconds = 0.1f;


} // namespace

// ---- stage ----

void DressUpMediator::onEnter() {
    _isRackShown = false;
    onRun();
    ButtonMediator::onEnter();
}

void DressUpMediator::onExit() {
    // A room built after this one may already have taken the pointer.
    if (dressupMediatorInstance == this) dressupMediatorInstance = nullptr;
    ButtonMediator::onExit();
}

ve::Node* DressUpMediator::getReaderUINode() const { return _ownReaderUINode; }
void DressUpMediator::setReaderUINode(ve::Node* node) { _ownReaderUINode = node; }

// ---- building ----

void DressUpMediator::onRun() {
    _uiNode = GameReaderManager::getNodeReaderFile("dressup_ui.csb", "left_center", 2);
    if (_uiNode) addChild(_uiNode);
    _rackNode = GameReaderManager::getNodeReaderFile("dressup_jiazi.csb", "right_center", 2);
    if (_rackNode) {
        addChild(_rackNode);
        // The rack waits outside the screen until a category is chosen.
        _rackNode->setPositionX(_rackNode->getPositionX() + rackSlideDistance());
    }

    ve::Node* girl = getGirl();
    const char* eyeNames[] = {"biyan3_dressup", "biyan2_dressup", "biyan1_dressup"};
    for (std::size_t i = 0; i < _eyeFrames.size(); ++i)
        _eyeFrames[i] = girl ? girl->getChildByName(eyeNames[i]) : nullptr;
    if (ve::Node* timer = _eyeFrames[0]) {
        auto phase = [this](int p) { return ve::CallFunc::create([this, p] { biyan(p); }); };
        timer->runAction(ve::RepeatForever::create(ve::Sequence::create({
            ve::DelayTime::create(kBlinkPauseSeconds), phase(0),
            ve::DelayTime::create(kBlinkFrameSeconds), phase(1),
            ve::DelayTime::create(kBlinkFrameSeconds), phase(2),
            ve::DelayTime::create(kBlinkFrameSeconds), phase(3),
        })));
    }

    _listArea = _rackNode ? _rackNode->getChildByName("quyu_dressup") : nullptr;
    dressupMediatorInstance = this;
    initData();
    funcButtonShow();
    addJewel();
}

void DressUpMediator::initData() {
    _buttonNames = {"button1_dressup", "button2_dressup", "button3_dressup", "button4_dressup"};
    for (std::size_t i = 0; i < _buttonNames.size(); ++i) _buttonPictures[i] = _buttonNames[i] + ".png";
    _hairLockItems = {2, 5, 8};
    _dressLockItems = {2, 5, 8};
    _zhuangshiLockItems = {3, 6};
}

void DressUpMediator::funcButtonShow() {
    ve::Node* bar = buttonBar();
    if (!bar) return;
    int place = 0;
    for (ve::Node* child : bar->getChildren()) {
        const int i = place++;
        const std::string& name = child->getName();
        if (contains(name, "button")) {
            const float width = child->getContentSize().width;
            child->setVisible(true);
            child->setPositionX(-width);
            child->stopAllActions();
            auto* fly = ve::EaseBackOut::create(ve::MoveTo::create(kButtonFlySecondsPerPlace * float(i + 1),
                                                                   ve::Vec2(width * 0.5f, child->getPositionY())));
            fly->setTag(BUTTON_FLY_TAG);
            child->runAction(fly);
        } else if (contains(name, "_press")) {
            child->setVisible(false);
        }
    }
}

void DressUpMediator::addJewel() {
    GameData* data = GameData::getInstance();
    if (int n = data->getNecklaceIndex(); n != 0) dressUp(nullptr, "necklace_dressup", "necklace%d_dressup.png", n, false);
    if (int n = data->getDressIndex(); n != 0) {
        dressUp(nullptr, "dress_dressup", "dress%d_dressup.png", n, false);
        removeChunshi(1);
    }
    if (int n = data->getHairIndex(); n != 0) {
        dressUp(nullptr, "hair_dressup", "hair%d_dressup.png", n, false);
        removeChunshi(0);
    }
    if (int n = data->getEarringIndex(); n != 0) dressUp(nullptr, "earring_dressup", "earring%d_dressup.png", n, false);
    if (int n = data->getZhuangshiIndex(); n != 0)
        dressUp(nullptr, "zhuangshi_dressup", "zhuangshi%d_dressup.png", n, false);
}

void DressUpMediator::biyan(int phase) {
    for (std::size_t i = 0; i < _eyeFrames.size(); ++i)
        if (_eyeFrames[i]) _eyeFrames[i]->setVisible(int(i) == phase);
}

// ---- looking at the room ----

ve::Node* DressUpMediator::getGirl() const {
    return _playerNode ? _playerNode->getChildByName("girl_kongbai_dressup") : nullptr;
}

ListMediator* DressUpMediator::getList() const {
    return _listArea ? dynamic_cast<ListMediator*>(_listArea->getChildByTag(LIST_TAG)) : nullptr;
}

ve::Node* DressUpMediator::buttonBar() const { return _uiNode ? _uiNode->getChildByName("weidianji") : nullptr; }

float DressUpMediator::rackSlideDistance() const {
    // Half the rack as drawn: its root is scaled to the window's width, so its unscaled width would
    // leave part of it on a window wider than the reference canvas.
    return _rackNode ? 0.5f * _rackNode->getContentSize().width * _rackNode->getScaleX() : 0.0f;
}
