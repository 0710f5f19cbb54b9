#include "game/app/MenuLayer.h"

#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"
#include "game/app/GameScene.h"
#include "game/app/RoomTable.h"
#include "game/app/StartScene.h"
#include "game/mediator/GameOther.h"
#include "game/services/GameSoundManager.h"
#include "game/app/PrintScreen.h"

ve::Sprite* MenuLayer::XMenuSprite = nullptr;
ve::Sprite* MenuLayer::_XMenuSprite = nullptr;
ve::Sprite* MenuLayer::homeMenuSprite = nullptr;
ve::Sprite* MenuLayer::soundMenuSprite = nullptr;
ve::Sprite* MenuLayer::refreshMenuSprite = nullptr;
ve::Sprite* MenuLayer::photoMenuSprite = nullptr;
ve::Sprite* MenuLayer::starMenuSprite = nullptr;
ve::Sprite* MenuLayer::leftMenuSprite = nullptr;
MenuLayer* MenuLayer::_owner = nullptr;

namespace {
constexpr const char* kButtonSound = "buttonup.mp3";
constexpr int kFoldActionTag = 0x6d6e;  // the fold's completion, run on the layer
// Above the game scene and everything in it.
constexpr int kPanelDepth = 1000;

const char* soundPicture() { return StartScene::isSound ? "anniu5.png" : "anniu6.png"; }

void playButtonSound() { GameSoundManager::getInstance()->playEffect(kButtonSound); }

// A null node counts as a miss, so a button that is not built or has no picture is passed over.
bool hits(ve::Node* node, ve::Touch* touch) { return node && GameOther::getIsClickNode(node, touch->getLocation()); }

// A picture added to the layer at a point, scaled; none when the picture is missing.
ve::Sprite* addButton(ve::Node* layer, const char* picture, const ve::Vec2& at, float scale) {
    ve::Sprite* sprite = ve::Sprite::create(picture);
    if (!sprite) return nullptr;
    layer->addChild(sprite);
    sprite->setScale(scale);
    sprite->setPosition(at);
    return sprite;
}
} // namespace

MenuLayer::MenuLayer() : _winSize(ve::Director::getInstance()->getWinSize()) {
    clearStatics();
    _owner = this;
}

MenuLayer::~MenuLayer() {
    // Once a newer menu has been constructed, the statics name its buttons, and clearing them here
    // would leave that menu unable to find them.
    if (_owner == this) {
        clearStatics();
        _owner = nullptr;
    }
}

void MenuLayer::resetClassState() {
    clearStatics();
    _owner = nullptr;
}

void MenuLayer::clearStatics() {
    XMenuSprite = _XMenuSprite = nullptr;
    homeMenuSprite = soundMenuSprite = refreshMenuSprite = photoMenuSprite = starMenuSprite = nullptr;
    leftMenuSprite = nullptr;
}

bool MenuLayer::menuButton(ve::Touch* touch, bool closeRequest, bool, bool withBackButton) {
    // The banner may have come or gone since the last touch.
    setPositionY(GameScene::menuOffY);
    // The lock is tested before the build, so a menu locked from the start has no buttons until
    // the first call after unlocking.
    if (_isMenuLocked) return false;
    // On a folded menu a close request has no effect, and the touch is handled like any other.
    if (closeRequest && _open) {
        fold();
        return true;
    }
    // The building call answers true even when it carries a touch, so that touch presses nothing.
    if (!_restingBuilt) {
        buildRestingButtons(withBackButton);
        return true;
    }
    if (!touch) return false;

    // The fan buttons still answer during the 0.2 s of a fold, because _open changes only when
    // they are removed.
    if (_open) {
        if (hits(homeMenuSprite, touch)) {
            pressHome();
            return true;
        }
        if (hits(soundMenuSprite, touch)) {
            pressSound();
            return true;
        }
        if (hits(refreshMenuSprite, touch)) {
            pressRefresh();
            return true;
        }
        if (hits(photoMenuSprite, touch)) {
            pressPhoto();
            return true;
        }
        if (hits(leftMenuSprite, touch)) {
            backMenuFunc(leftMenuSprite);
            closeMenu();
            return true;
        }
    }
    if (hits(XMenuSprite, touch) || hits(_XMenuSprite, touch)) {
        playButtonSound();
        if (_open)
            fold();
        else
            fanOut();
        return true;
    }
    if (hits(leftMenuSprite, touch)) {
        backMenuFunc(leftMenuSprite);
        return true;
    }
    return false;
}

void MenuLayer::buildRestingButtons(bool withBackButton) {
    _restingBuilt = true;
    const float s = GameOther::getWindowSmallScale();
    const float h = ve::Director::getInstance()->getWinSize().height;
    const float topMargin = MARGIN * h / 1024;
    // Placed from the picture's own size, so build it first and place it after.
    auto place = [&](const char* picture, float left, bool hidden) -> ve::Sprite* {
        ve::Sprite* sprite = addButton(this, picture, ve::Vec2::ZERO, s);
        if (!sprite) return nullptr;
        const ve::Size size = sprite->getContentSize();
        sprite->setPosition(0.5f * size.width * s + left, _winSize.height - 0.5f * size.height * s - topMargin);
        sprite->setVisible(!hidden);
        return sprite;
    };
    XMenuSprite = place("anniu3.png", MARGIN, false);
    _XMenuSprite = place("anniu4.png", MARGIN, true);
    // Without its toggle the room has no way home, no sound switch and no photo: a broken picture of one
    // of the pair borrows the other's, so the menu is still there to be opened and folded.
    if (!XMenuSprite && _XMenuSprite) XMenuSprite = place("anniu4.png", MARGIN, false);
    if (XMenuSprite && !_XMenuSprite) _XMenuSprite = place("anniu3.png", MARGIN, true);
    // The fold button sits exactly where the toggle is, whatever its own height.
    if (XMenuSprite && _XMenuSprite) _XMenuSprite->setPositionY(XMenuSprite->getPositionY());
    if (withBackButton) {
        leftMenuSprite = place("anniu11.png", BACK_BUTTON_X * s, false);
        // A room whose figure faces the other way has its back arrow mirrored too.
        if (leftMenuSprite && RoomTable::record(GameScene::_houseIndex).flippedBackButton) leftMenuSprite->setFlippedX(true);
    }
}

void MenuLayer::fanOut() {
    // The fan starts from the toggle's position, so without a toggle the menu stays folded.
    if (!XMenuSprite) return;
    const float s = GameOther::getWindowSmallScale();
    const float w = ve::Director::getInstance()->getWinSize().width;
    const ve::Vec2 at = XMenuSprite->getPosition();
    const ve::Size toggle = XMenuSprite->getContentSize();
    // One step of the column: a toggle 90 high at scale 1 gives 100, so the four lower buttons
    // come to rest 100, 200, 300 and 400 below it.
    const float d = toggle.height * s + MARGIN;

    XMenuSprite->setVisible(false);
    if (_XMenuSprite) _XMenuSprite->setVisible(true);
    // The last step ends at s, so after 0.6 s the hidden toggle is back at its resting size for
    // the next fold to show.
    XMenuSprite->runAction(ve::Sequence::create({ve::ScaleBy::create(0.2f, 0.1f), ve::ScaleTo::create(0.2f, -0.1f),
                                                 ve::ScaleTo::create(0.2f, s)}));

    auto fan = [&](const char* picture, const ve::Vec2& by) -> ve::Sprite* {
        ve::Sprite* sprite = addButton(this, picture, at, w / 768);
        if (sprite) sprite->runAction(ve::EaseElasticOut::create(ve::MoveBy::create(FAN_SECONDS, by), FAN_PERIOD));
        return sprite;
    };
    homeMenuSprite = fan("anniu10.png", ve::Vec2(toggle.width * s + MARGIN, 0));
    soundMenuSprite = fan(soundPicture(), ve::Vec2(0, -d));
    refreshMenuSprite = fan("anniu7.png", ve::Vec2(0, -2 * d));
    photoMenuSprite = fan("anniu8.png", ve::Vec2(0, -3 * d));
    starMenuSprite = fan("anniu9.png", ve::Vec2(0, -4 * d));
    if (starMenuSprite) starMenuSprite->setVisible(false);
    _open = true;
}

void MenuLayer::closeMenu() { fold(); }

void MenuLayer::fold() {
    if (!_open) return;
    // The two toggle pictures swap at once, while the fan buttons last until removeFanButtons.
    if (XMenuSprite) XMenuSprite->setVisible(true);
    if (_XMenuSprite) _XMenuSprite->setVisible(false);
    const ve::Vec2 home = XMenuSprite ? XMenuSprite->getPosition() : ve::Vec2::ZERO;
    for (ve::Sprite* button : {homeMenuSprite, soundMenuSprite, refreshMenuSprite, photoMenuSprite, starMenuSprite})
        if (button) button->runAction(ve::MoveTo::create(FOLD_SECONDS, home));
    // Timed on the layer rather than on the hidden fifth button, so a missing picture cannot keep the
    // menu open for ever. A fold asked for while one is under way moves the buttons again but leaves
    // the first fold's end where it was: the buttons go 0.2 s after the first fold began.
    if (getActionByTag(kFoldActionTag)) return;
    ve::Action* done = ve::Sequence::create(
        {ve::DelayTime::create(FOLD_SECONDS), ve::CallFunc::create([this] { removeFanButtons(); })});
    // The test above finds a running fold by this tag; once the sequence has ended, a later fold
    // can start a new one.
    done->setTag(kFoldActionTag);
    runAction(done);
}

void MenuLayer::removeFanButtons() {
    // The list holds addresses of the static pointers, so the loop clears the statics themselves
    // and not copies of them.
    for (ve::Sprite** button : {&homeMenuSprite, &soundMenuSprite, &refreshMenuSprite, &photoMenuSprite,
                                &starMenuSprite}) {
        if (*button) (*button)->removeFromParent();
        *button = nullptr;
    }
    _open = false;
}

void MenuLayer::pressHome() {
    GameOther::clearEffect();
    playButtonSound();
    ve::Director::getInstance()->replaceScene(StartScene::createScene(true));
    GameSoundManager::getInstance()->stopAllEffect();
}

void MenuLayer::pressSound() {
    playButtonSound();
    ve::AudioEngine* audio = ve::AudioEngine::getInstance();
    // The volume comes from the old state, which flips afterwards: with sound on, both volumes go
    // to 0 and isSound becomes false.
    const float volume = StartScene::isSound ? 0.0f : 1.0f;
    audio->setBackgroundMusicVolume(volume);
    audio->setEffectsVolume(volume);
    StartScene::isSound = !StartScene::isSound;
    // The flag has already flipped, so soundPicture names the other picture. The new sprite must
    // be in the static before closeMenu runs, or the fold would neither move nor remove it.
    if (soundMenuSprite) {
        const ve::Vec2 at = soundMenuSprite->getPosition();
        soundMenuSprite->removeFromParent();
        soundMenuSprite = addButton(this, soundPicture(), at, GameOther::getWindowSmallScale());
    }
    closeMenu();
}

void MenuLayer::pressRefresh() {
    GameOther::clearEffect();
    if (const auto clear = RoomTable::record(GameScene::_houseIndex).clearOnRestart) clear();
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->stopAllEffect();
    playButtonSound();
    // Passing the current house number makes the switch a rebuild of the same room.
    GameScene::setLoading(GameScene::gameScene, GameScene::_houseIndex, 0);
    sound->stopAllEffect();
}

void MenuLayer::pressPhoto() {
    GameSoundManager::getInstance()->playEffect("takephotos.mp3");
    // The panel becomes a sibling of the game scene, so its depth is compared with the whole game
    // scene and not with the menu's own children.
    ve::Node* scene = GameScene::gameScene ? GameScene::gameScene->getParent() : getParent();
    if (PrintScreen* panel = PrintScreen::create(); panel && scene) scene->addChild(panel, kPanelDepth);
    closeMenu();
}

void MenuLayer::backMenuFunc(ve::Node* node) {
    // Only the press effect needs the node; with a null one the selection is still asked for.
    if (node) node->runAction(ve::ScaleTo::create(0.2f, 0.9f * GameOther::getWindowSmallScale()));
    playButtonSound();
    GameScene::setLoading(GameScene::gameScene, int(Room::Selection), 0);
}
