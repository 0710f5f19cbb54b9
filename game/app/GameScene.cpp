/*
 * Builds a room as a set of tagged layers under one scene layer, and swaps rooms by rebuilding
 * those layers in place instead of replacing the scene. A switch starts in setLoading, which
 * records the new room and begins reading its pictures; delayUpdate then shows the loading
 * picture, and replaceUpdate leads to replaceLayer, which removes the old layers and runs
 * initRoomContent again. The room to build is passed through the static _houseIndex, so it must be
 * set before any build.
 */
#include "game/app/GameScene.h"

#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "game/app/AnimeLayer.h"
#include "game/app/AppFrameworkHooks.h"
#include "game/app/GameBGLayer.h"
#include "game/app/GameMain.h"
#include "game/app/MenuLayer.h"
#include "game/app/RoomReadAhead.h"
#include "game/app/RoomTable.h"
#include "game/app/SelectScene.h"
#include "game/app/StartScene.h"
#include "game/mediator/ButtonMediator.h"
#include "game/mediator/GameOther.h"
#include "game/services/ADManager.h"
#include "game/services/GameEffectLayer.h"
#include "game/services/GameSoundManager.h"
#include "game/app/PrintScreen.h"

GameScene* GameScene::gameScene = nullptr;
int GameScene::_houseIndex = 0;
bool GameScene::isrefresh = false;
float GameScene::menuOffY = 0;
int GameScene::previousHouseIndex = 0;
std::function<void(int)> GameScene::roomBuiltObserver;

namespace {

const char* const kDelayKey = "delayUpdate";
const char* const kReplaceKey = "replaceUpdate";
const char* const kLoadingPicture = "loading.png";

const char* const kReadAheadKey = "readAhead";

} // namespace

ve::Scene* GameScene::createScene(int house, bool refresh) {
    // Set before create(), because init builds the room from _houseIndex at once.
    _houseIndex = house;
    isrefresh = refresh;
    ve::Scene* scene = ve::Scene::create();
    if (GameScene* layer = GameScene::create()) scene->addChild(layer);
    return scene;
}

bool GameScene::init() {
    if (!ve::Layer::init()) return false;
    // The rooms' touch routing asks the shell about the menu and the room through these.
    AppFrameworkHooks::installShell();
    // Decoded long before the first tap shows it; the cache then keeps it for every later switch.
    ve::TextureCache::getInstance().prefetch(kLoadingPicture);
    ve::TextureCache::getInstance().keep(kLoadingPicture);
    _selectedArea = 1;
    initRoomContent();
    return true;
}

GameScene::~GameScene() {
    // A newer scene may have taken the pointer before this one is destroyed, so only its own entry
    // is cleared.
    if (gameScene == this) gameScene = nullptr;
}

void GameScene::onEnter() {
    // Entering again would otherwise add a second set of listeners beside the first.
    _listeners.clear();
    auto* touches = ve::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](ve::Touch* t, ve::Event* e) { return onTouchBegan(t, e); };
    _listeners.add(this, touches);
    auto* keys = ve::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](ve::KeyCode code, ve::Event*) { onKeyReleased(code); };
    _listeners.add(this, keys);
    ve::Layer::onEnter();
}

bool GameScene::onTouchBegan(ve::Touch*, ve::Event*) { return true; }

AnimeLayer* GameScene::getInterludeLayer() const {
    return dynamic_cast<AnimeLayer*>(getChildByTag(TAG_INTERLUDE));
}

void GameScene::initRoomContent() {
    const int house = _houseIndex;
    const RoomRecord room = RoomTable::record(house);

    _backdropLayer = GameBGLayer::create(house);
    if (_backdropLayer) addChild(_backdropLayer, Z_BACKDROP, TAG_BACKDROP);
    GameMain* main = GameMain::create();
    if (main) addChild(main, Z_MAIN, TAG_MAIN);
    ve::Node* mainNode = main ? main->getMainNode() : nullptr;

    // The stop comes before the play, so a room with the flag and no music falls silent; with
    // neither, this method leaves the music as it was.
    if (room.stopMusicFirst) ve::AudioEngine::getInstance()->stopBackgroundMusic();
    if (room.music) GameSoundManager::getInstance()->playBgSound(room.music);
    ButtonMediator* mediator = RoomTable::createMediator(house);
    if (mediator) {
        mediator->setPageMaxNum(room.pageMax);
        // The addChild call for the mediator passes no tag, and replaceLayer finds the mediator by
        // this one.
        mediator->setTag(TAG_MEDIATOR);
        if (room.mainNodeIsReaderUI)
            mediator->setReaderUINode(mainNode);
        else
            mediator->setPlayerNode(mainNode);
    }
    // setLoading hides the banner when a switch starts, so each build shows it again and stores
    // the new offset, which the hooks pass on to the rooms.
    menuOffY = ADManager::showBaiduBanner();

    if (room.withInterlude) {
        if (AnimeLayer* card = AnimeLayer::create(house, mediator)) addChild(card, Z_INTERLUDE, TAG_INTERLUDE);
    }
    if (main) main->setMediator(mediator);
    createMenuLayer(room.dressUpFlag, room.withBackButton);

    // The pointer may still name the previous room's effect layer, which replaceLayer has removed,
    // so it is cleared before asking for one.
    GameEffectLayer::_s_instance = nullptr;
    if (GameEffectLayer* effects = GameEffectLayer::getInstance()) addChild(effects, Z_EFFECTS, TAG_EFFECTS);
    if (mediator) addChild(mediator, Z_MEDIATOR);

    // Set once the layers are in place. While a new scene builds its first room, the hooks still
    // answer from the earlier value, or with no menu when there was none.
    gameScene = this;
    if (roomBuiltObserver) roomBuiltObserver(house);
}

void GameScene::createMenuLayer(bool dressUpFlag, bool withBackButton) {
    // Both flags are stored before the menu is made, so the hooks report this room's values even
    // if creation fails.
    _dressUpFlag = dressUpFlag;
    _backButtonFlag = withBackButton;
    _menuLayer = MenuLayer::create();
    if (!_menuLayer) return;
    addChild(_menuLayer, Z_MENU, TAG_MENU);
    _menuLayer->menuButton(nullptr, false, dressUpFlag, withBackButton);
}

void GameScene::setLoading(ve::Node* parent, int house, float delay) {
    ADManager::hideBaiduBanner();
    GameScene* scene = gameScene;
    // delayUpdate unschedules itself when it first runs, so the repeating timer fires once.
    if (scene) scene->schedule([scene](float dt) { scene->delayUpdate(dt); }, kDelayKey, delay, -1, delay);
    // Reloading the same room keeps the earlier entry: going from room 3 to 5 stores 3, and
    // reloading 5 leaves it at 3. Going back to 3 then stores 5.
    if (house != _houseIndex) previousHouseIndex = _houseIndex;
    // From here _houseIndex names the coming room although the old one stays up until
    // replaceLayer, so code that needs the room on screen must not read it during a switch.
    _houseIndex = house;
    // The pictures the room's build will draw begin decoding at the tap, so that the 0.2 s of the
    // loading picture decode them and the build's frame does not wait; they are read a few a frame.
    if (!scene) {
        // Without a scene there are no frames to spread the reading over, so it is all done now,
        // and no rebuild is scheduled.
        RoomReadAhead all;
        all.begin(house);
        all.finish();
        return;
    }
    scene->_loadingParent = parent;
    scene->_readAhead.begin(house);
    // step() answers whether pictures remain. The timer is needed only if the first step left
    // some, and it removes itself once a later step finishes them.
    if (scene->_readAhead.step())
        scene->schedule([scene](float) {
            if (!scene->_readAhead.step()) scene->unschedule(kReadAheadKey);
        }, kReadAheadKey, 0);
}

void GameScene::delayUpdate(float) {
    setMenuButtonVisiable(false);
    unschedule(kDelayKey);
    ve::Node* parent = _loadingParent ? _loadingParent : this;
    if (ve::Sprite* loading = ve::Sprite::create(kLoadingPicture)) {
        const ve::Size win = ve::Director::getInstance()->getWinSize();
        loading->setName("setloading");
        loading->setPosition(win.width / 2, win.height / 2);
        parent->addChild(loading, Z_LOADING);
        loading->setScale(GameOther::getWindowBigScale());
        loading->runAction(ve::Sequence::create({ve::DelayTime::create(LOADING_SECONDS), ve::RemoveSelf::create()}));
    }
    // Scheduled even if the picture could not be made, so the switch still completes. With a delay
    // of 1 s and 0.2 s of loading, the picture appears at about 1 s and the rebuild follows at
    // about 1.2 s.
    schedule([this](float dt) { replaceUpdate(dt); }, kReplaceKey, LOADING_SECONDS, -1, LOADING_SECONDS);
}

void GameScene::replaceUpdate(float) {
    unschedule(kReplaceKey);
    replaceLayer();
}

void GameScene::replaceLayer() {
    // What is still unread the build reads as it needs it.
    _readAhead.clear();
    // The timer would otherwise go on stepping a list that has just been cleared.
    unschedule(kReadAheadKey);
    GameSoundManager::getInstance()->stopAllEffect();
    for (int tag : {TAG_BACKDROP, TAG_MEDIATOR, TAG_MAIN, TAG_MENU, TAG_EFFECTS}) removeChildByTag(tag);
    // The removed layers must not be reached through these fields while the new room is being
    // built.
    _backdropLayer = nullptr;
    _menuLayer = nullptr;
    // The build runs before the unused textures are dropped, so pictures that both rooms use are
    // taken from the cache instead of being decoded again.
    initRoomContent();
    // The pictures of the room left behind that no room holds now go (the loading picture is kept).
    ve::TextureCache::getInstance().removeUnusedTextures();
}

void GameScene::setMenuButtonVisiable(bool visible) {
    // Acts on the current scene's menu, whichever object it is called on, and does nothing while
    // there is none.
    if (gameScene && gameScene->_menuLayer) gameScene->_menuLayer->setVisible(visible);
}

void GameScene::onKeyReleased(ve::KeyCode code) {
    if (code != ve::KeyCode::KEY_BACK) return;
    if (_houseIndex == int(Room::Selection)) {
        ve::Director::getInstance()->replaceScene(StartScene::createScene(true));
        return;
    }
    // The card must be closed first, and so must the photo panel, which covers the room from the scene
    // above this layer: a room built under it would stay hidden until the panel closed.
    if (getChildByTag(TAG_INTERLUDE)) return;
    if (ve::Node* running = getParent())
        for (ve::Node* child : running->getChildren())
            if (dynamic_cast<PrintScreen*>(child)) return;
    int target = int(Room::Selection);
    // The starting value 0 means no room has been left yet, so back leads to the selection even
    // for a room that asks for the previous one.
    if (RoomTable::record(_houseIndex).backToPreviousRoom && previousHouseIndex >= 1) target = previousHouseIndex;
    setLoading(gameScene, target, 0);
}
