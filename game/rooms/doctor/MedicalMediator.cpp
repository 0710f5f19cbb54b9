// Opening and leaving the doctor room, the node look-ups every part of it shares, and the small framework
// hooks (taps on tray items, the page change).
#include "game/rooms/doctor/MedicalMediator.h"

#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/scene/SkeletonAnimation.h"
#include "game/draw/DrawImageManager.h"
#include "game/mediator/FrameworkHooks.h"
#include "game/mediator/GameOther.h"
#include "game/services/GameData.h"
#include "game/services/GameReaderManager.h"

// Points into the tray's node tree without owning it, so onExit has to clear it before that tree
// can go.
ve::Node* MedicalMediator::_node = nullptr;
MedicalMediator* MedicalMediator::medicalMediatorInstance = nullptr;

namespace {
constexpr float kBlinkWait = 3, kBlinkStep = 0.1f;
constexpr float kFaceSeconds = 9, kSnotSeconds = 6, kZhijinSeconds = 5;
} // namespace

void MedicalMediator::resetClassState() {
    _node = nullptr;
    medicalMediatorInstance = nullptr;
}

// The comparison matters when a new room has registered before the old one is destroyed: the old
// one must not wipe the new one's pointer.
MedicalMediator::~MedicalMediator() {
    if (medicalMediatorInstance == this) medicalMediatorInstance = nullptr;
}

bool MedicalMediator::init() {
    if (!ButtonMediator::init()) return false;
    setRoomHooks(this);
    return true;
}

// The state and counters go back to zero before onRun builds the scene and starts the timers, so a
// second entry does not resume a half-played animation step.
void MedicalMediator::onEnter() {
    _stateType = 0;
    _isTongueScraped = false;
    _frameCount = 0;
    _mouthTaskCount = 0;
    _footStep = 0;
    onRun();
    ButtonMediator::onEnter();
}

void MedicalMediator::onExit() {
    refresh();
    // The painter keeps the coating sprite by a plain pointer; the sprite goes with the room.
    if (DrawImageManager* paint = DrawImageManager::instance())
        paint->forgetSprite(dynamic_cast<ve::Sprite*>(player("zhangzui", "shetai_zhangzui_liliaoshi")));
    // The game data lists the pillow without owning it.
    auto& rewards = GameData::getInstance()->rewardNodeVector;
    // The pillow is looked up through _uiNode, so this must run while the tray still exists.
    // Erasing by pointer value removes every entry for this pillow and leaves other rewards alone.
    if (ve::Node* pillow = page("page3", "zhentou_liaolishi"))
        std::erase(rewards, pillow);
    if (medicalMediatorInstance == this) medicalMediatorInstance = nullptr;
    // Cleared just when it belongs to this room's own tray; another room's page node stays in
    // place.
    if (_node && _uiNode && _node->getParent() == _uiNode) _node = nullptr;
    ButtonMediator::onExit();
}

void MedicalMediator::onRun() {
    initAnimation();
    initAnimation2();

    // A tray built on an earlier entry is kept, as is the drip stand below, so entering again does
    // not load a second copy.
    if (!_uiNode) {
        _uiNode = GameReaderManager::getNodeReaderFile("liliaoshi_ui.csb", "bottom", 2);
        if (_uiNode) addChild(_uiNode);
    }
    setReaderUINode(_uiNode);
    _node = _uiNode ? _uiNode->getChildByName("page") : nullptr;

    if (!_dripNode) {
        _dripNode = GameReaderManager::getNodeReaderFile("diandi_liliaoshi.csb", "bottom_right", 1);
        if (_dripNode) {
            _dripNode->setVisible(false);
            addChild(_dripNode);
        }
    }

    if (ve::Node* eyes = player("touming", "biyan")) {
        _eyeFrames = {eyes->getChildByName("biyan1_liliaoshi"), eyes->getChildByName("biyan2_liliaoshi"),
                      eyes->getChildByName("biyan3_liliaoshi")};
        // The blink loop runs on the first eye frame, so without that frame there is no blinking.
        // One round lasts 3.3 seconds: a wait of 3, then steps 0 to 3 set 0.1 apart.
        if (_eyeFrames[0]) {
            auto step = [this](int n) { return ve::CallFunc::create([this, n] { biyan(n); }); };
            _eyeFrames[0]->runAction(ve::RepeatForever::create(ve::Sequence::create(
                {ve::DelayTime::create(kBlinkWait), step(0), ve::DelayTime::create(kBlinkStep), step(1),
                 ve::DelayTime::create(kBlinkStep), step(2), ve::DelayTime::create(kBlinkStep), step(3)})));
        }
    }

    // From here the room record's isRunning answers true. The tray and drip nodes have been looked
    // up by now, so code that finds the room through this pointer does not meet it before they are
    // loaded.
    medicalMediatorInstance = this;

    scheduleFace();
    schedule([this](float dt) { updateSnot(dt); }, "updateSnot", kSnotSeconds);
    schedule([this](float dt) { updateZhijin(dt); }, "updateZhijin", kZhijinSeconds);

    if (ve::Node* box = tissueBox()) {
        // Divides the scene file's x by the width scale and adds 30: an x of 300 at scale 1.5
        // becomes 230.
        box->setPositionX(box->getPositionX() / GameOther::getWindwoWidthScale() + 30);
        _tissueBoxScale = box->getScale();
    }

    changeFace(0);

    // Resting places are read before any tool has moved, because the spoon and drip animations
    // later return their nodes to these points. A node that is absent leaves its point at the
    // default.
    if (ve::Node* spoon = player("gongju", "yaoshui", "shaozidonghua1_liliaoshi")) _spoonHome = spoon->getPosition();
    if (ve::Node* full = player("gongju", "yaoshui", "yaoshui2_liliaoshi")) _filledSpoonHome = full->getPosition();
    if (ve::Node* hook = drip("guagou_liaolishi")) _hookHome = hook->getPosition();
    if (ve::Node* tube = drip("guan_liaolishi")) _tubeHome = tube->getPosition();
    if (ve::Node* bottle = drip("diandiping_liaolishi")) _dripBottleHome = bottle->getPosition();

    _isSpraying = false;
    initRewardNode();
    addRewardIcon();
}

// The clock and the curtain hang on the backdrop, behind the patient.
static ve::SkeletonAnimation* addBackdropSkeleton(ve::Node* room, const char* name, float x, float y) {
    // One base name serves both files: "zhongbiao" loads zhongbiao.json and zhongbiao.atlas. The
    // position is stretched separately in x and y, while the size uses a single factor so the
    // picture keeps its proportions.
    const std::string base(name);
    ve::SkeletonAnimation* skeleton = ve::SkeletonAnimation::createWithJsonFile(base + ".json", base + ".atlas");
    if (!skeleton) return nullptr;
    skeleton->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
    skeleton->setScale(GameOther::getWindowBigScale());
    skeleton->setPosition(x * GameOther::getWindwoWidthScale(), y * GameOther::getWindwoHeightScale());
    ve::Node* backdrop = FrameworkHooks::get()->backdropLayer();
    (backdrop ? backdrop : room)->addChild(skeleton);
    return skeleton;
}

void MedicalMediator::initAnimation() {
    if (ve::SkeletonAnimation* clock = addBackdropSkeleton(this, "zhongbiao", 84, 776))
        clock->setAnimation(0, "zhongbiao", true);
}

void MedicalMediator::initAnimation2() {
    ve::SkeletonAnimation* curtain = addBackdropSkeleton(this, "chuanglian", 319, 842);
    if (!curtain) return;
    curtain->setAnimation(0, "changkai", false);
    // When the opening on track 0 completes, the closing is queued on track 1. The track check
    // stops the closing's own completion from queuing it again without end.
    curtain->setCompleteListener([curtain](ve::TrackEntry* entry) {
        if (entry && entry->trackIndex == 0) curtain->addAnimation(1, "guanbi", false, 0);
    });
}

int MedicalMediator::getStateType() const { return _stateType; }
void MedicalMediator::setStateType(int type) { _stateType = type; }

void MedicalMediator::onVirtualPage() {}

void MedicalMediator::onVirtualEnd(ve::Touch* touch, const std::string& name) { touchEndFunc(touch, name, -1); }

// A tap does something just for the medicine bottle; other names fall through. The touch and the
// index play no part.
void MedicalMediator::touchEndFunc(ve::Touch*, const std::string& name, int) {
    if (name == "yaoshui_liliaoshi") funcYaoshui();
}

void MedicalMediator::decodeGameEffect(ve::Touch*) {}
void MedicalMediator::onTouchMoved(ve::Touch*) {}
void MedicalMediator::onTouchEnded(ve::Touch*) {}

void MedicalMediator::toolsFadeIn(ve::Node* node, float time) { GameOther::toolsFadeIn(node, time); }
void MedicalMediator::toolsFadeOut(ve::Node* node, float time) { GameOther::toolsFadeOut(node, time); }

// Hides the direct children and leaves the node's own visibility as it was.
void MedicalMediator::visbleAllChildren(ve::Node* node) {
    if (!node) return;
    for (ve::Node* child : node->getChildren()) child->setVisible(false);
}

// Kept apart from onRun because a touch in child-touch mode 1 stops this timer and spoonBack
// starts it again once the spoon has gone.
void MedicalMediator::scheduleFace() {
    schedule([this](float dt) { updateFace(dt); }, "updateFace", kFaceSeconds);
}

void MedicalMediator::endDragDone() {
    onEndCallBackManural();
    setClickTargetNode(nullptr);
}

// The look-ups below build on this one and give null as soon as a step of the path is missing, so
// callers need to test just the final result. Names are searched among direct children, one level
// per argument.
ve::Node* MedicalMediator::player(const char* name) const {
    ve::Node* root = getPlayerNode();
    return root ? root->getChildByName(name) : nullptr;
}

ve::Node* MedicalMediator::player(const char* group, const char* name) const {
    ve::Node* parent = player(group);
    return parent ? parent->getChildByName(name) : nullptr;
}

ve::Node* MedicalMediator::player(const char* group, const char* sub, const char* name) const {
    ve::Node* parent = player(group, sub);
    return parent ? parent->getChildByName(name) : nullptr;
}

// Starts from _uiNode rather than the static _node, so the answer comes from this room's tray even
// if another room has set _node.
ve::Node* MedicalMediator::page(const char* pageName, const char* name) const {
    ve::Node* pages = _uiNode ? _uiNode->getChildByName("page") : nullptr;
    ve::Node* onePage = pages ? pages->getChildByName(pageName) : nullptr;
    return onePage ? onePage->getChildByName(name) : nullptr;
}

ve::Node* MedicalMediator::drip(const char* name) const { return _dripNode ? _dripNode->getChildByName(name) : nullptr; }

ve::Node* MedicalMediator::tissueBox() const { return player("gongju", "zhijinhe_liliaoshi"); }

ve::Node* MedicalMediator::progressBar() const { return getChildByTag(TAG_PROGRESS); }
