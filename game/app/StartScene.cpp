#include "game/app/StartScene.h"

#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/SkeletonAnimation.h"
#include "engine/scene/TextureCache.h"
#include "game/app/GameScene.h"
#include "game/app/RoomTable.h"
#include "game/app/SelectScene.h"
#include "game/mediator/GameOther.h"
#include "game/services/ADManager.h"
#include "game/services/GameReaderManager.h"
#include "game/services/GameSoundManager.h"

bool StartScene::_isNoStart = false;
bool StartScene::isSound = true;

namespace {
const char* const kUpdateKey = "update";
const char* const kOpeningAtlas = "VTALE_kaichang.atlas";
const char* const kStartButton = "startanniu.png";
} // namespace

// The flag has to be set before create(), because init() runs inside it and reads the flag to
// decide about the banner.
ve::Scene* StartScene::createScene(bool noStart) {
    _isNoStart = noStart;
    ve::Scene* scene = ve::Scene::create();
    if (StartScene* layer = StartScene::create()) scene->addChild(layer);
    return scene;
}

bool StartScene::init() {
    if (!ve::Layer::init()) return false;
    // The reward lock of the rooms' item lists, loaded ahead.
    ve::TextureCache::getInstance().addImage("getfree.png");
    // The opening animation and the start button are made FIRST_UPDATE_SECONDS later and drawn at once.
    ve::TextureCache::getInstance().prefetchAtlasPages(kOpeningAtlas);
    ve::TextureCache::getInstance().prefetch(kStartButton);
    _touchArmed = 0;
    GameSoundManager::getInstance()->playBgSound("start.mp3");

    auto* touches = ve::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](ve::Touch* t, ve::Event* e) { return onTouchBegan(t, e); };
    touches->onTouchMoved = [this](ve::Touch* t, ve::Event* e) { onTouchMoved(t, e); };
    touches->onTouchEnded = [this](ve::Touch* t, ve::Event* e) { onTouchEnded(t, e); };
    touches->onTouchCancelled = [this](ve::Touch* t, ve::Event* e) { ve::Layer::onTouchCancelled(t, e); };
    _listeners.add(this, touches);
    auto* keys = ve::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](ve::KeyCode code, ve::Event*) { onKeyPressed(code); };
    keys->onKeyReleased = [this](ve::KeyCode code, ve::Event*) { onKeyReleased(code); };
    _listeners.add(this, keys);

    const ve::Size win = ve::Director::getInstance()->getWinSize();
    // The animation's own canvas, centred; its figures slide in from beyond it, which in a window wider or
    // taller than the canvas' shape would show in the bars beside it.
    using Canvas = GameReaderManager;
    _holder = ve::ClippingNode::create(
        ve::Rect(-Canvas::CANVAS_WIDTH / 2, -Canvas::CANVAS_HEIGHT / 2, Canvas::CANVAS_WIDTH, Canvas::CANVAS_HEIGHT));
    const float s = GameOther::getWindowSmallScale();
    _holder->setScale(s, s);
    _holder->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
    _holder->setPosition(win.width / 2, win.height / 2);
    addChild(_holder);

    if (_isNoStart) ADManager::hideBaiduBanner();
    return true;
}

void StartScene::onEnter() {
    ve::Layer::onEnter();
    schedule([this](float dt) { update(dt); }, kUpdateKey, FIRST_UPDATE_SECONDS);
}

void StartScene::update(float) {
    // The timer repeats until its key is removed. Without this line another animation and another
    // button would be added every 0.1 s.
    unschedule(kUpdateKey);
    initAnimation(_holder);
    const ve::Size win = ve::Director::getInstance()->getWinSize();
    _startButton = ve::Sprite::create(kStartButton);
    if (!_startButton) {
        // Without its picture (the reader has said why) the button would leave the title with no way
        // on: an unseen button over the whole window stands in, so any tap starts once it has grown.
        _startButton = ve::Sprite::create();
        // The growth below ends at the big scale, so the size is divided by it first: a window
        // 1000 wide at scale 1.25 gives a content width of 800, which grows back to 1000.
        const float big = GameOther::getWindowBigScale();
        _startButton->setContentSize(ve::Size(win.width / big, win.height / big));
    }
    _startButton->setPosition(win.width / 2, win.height / 2);
    addChild(_startButton);
    // Starts at nothing and stays so for 1.5 s, then grows for 1 s. The sequence counts as a
    // running action for all 2.5 s, which is what keeps onTouchEnded from accepting a press in
    // that time.
    _startButton->setScale(0);
    _startButton->runAction(ve::Sequence::create(
        {ve::DelayTime::create(BUTTON_DELAY),
         ve::EaseElasticOut::create(ve::ScaleTo::create(BUTTON_GROWTH, GameOther::getWindowBigScale()))}));
}

void StartScene::initAnimation(ve::Node* holder) {
    if (!holder) return;
    _animation = ve::SkeletonAnimation::createWithJsonFile("VTALE_kaichang.json", kOpeningAtlas, 1.0f);
    if (!_animation) return;
    holder->addChild(_animation);
    // Both entries go on track 0, so they play one after the other: the opening once, then the
    // idle loop for as long as the title stands.
    _animation->addAnimation(0, "kaichang", false, 0);
    _animation->addAnimation(0, "daiji", true, 0);
    _animation->setStartListener([](ve::TrackEntry*) { ve::log::debug("StartScene", "start kaichang animation"); });
    _animation->setEndListener([](ve::TrackEntry*) { ve::log::debug("StartScene", "end kaichang animation"); });
    _animation->setPosition(0, 0);
}

bool StartScene::onTouchBegan(ve::Touch*, ve::Event*) {
    _touchArmed = 1;
    return true;
}

void StartScene::onTouchMoved(ve::Touch*, ve::Event*) {}

void StartScene::onTouchEnded(ve::Touch* touch, ve::Event*) {
    // Only the end point counts; a button still growing in, or already pressed, is busy.
    if (_touchArmed != 1 || !_startButton) return;
    if (!GameOther::getIsClickNode(_startButton, touch->getLocation())) return;
    // Covers the growth as well as the spring-back started by pressStart, so a second tap during
    // the 1.3 s cannot queue a second scene change.
    if (_startButton->getNumberOfRunningActions() != 0) return;
    pressStart();
}

void StartScene::pressStart() {
    GameSoundManager::getInstance()->playEffect("buttonup.mp3");
    // The button jumps to 0.7 of its size, then overshoots and settles: at a big scale of 1.25 it
    // goes to 0.875, up to 1.5 in 0.3 s, and back to 1.25 in 1 s.
    _startButton->setScale(0.7f * _startButton->getScale());
    // The selection is built when the button has sprung back, 1.3 s from now.
    SelectScene::prefetchPictures();
    const float big = GameOther::getWindowBigScale();
    _startButton->runAction(ve::Sequence::create({
        ve::ScaleTo::create(0.3f, 1.2f * big),
        ve::EaseElasticOut::create(ve::ScaleTo::create(1.0f, big)),
        ve::CallFunc::create([this] {
            _touchArmed = 0;
            // Runs as the last step of the button's own sequence, so the new scene is not built
            // until the spring-back has been seen in full.
            ve::Director::getInstance()->replaceScene(GameScene::createScene(int(Room::Selection), false));
        }),
    }));
}

void StartScene::onKeyPressed(ve::KeyCode) {}

void StartScene::onKeyReleased(ve::KeyCode code) {
    // Acts on release, not on press, so holding the key down does not ask for the prompt
    // repeatedly.
    if (code == ve::KeyCode::KEY_BACK) ADManager::showAlert();
}
