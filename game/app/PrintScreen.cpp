#include "game/app/PrintScreen.h"

#include "engine/action/InstantActions.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/render/RenderTexture.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/mediator/ButtonMediator.h"
#include "game/mediator/GameOther.h"
#include "game/services/ADManager.h"
#include "game/app/PrintScreenManager.h"

namespace {
constexpr float kPictureScale = 0.85f;

ve::Sprite* addPicture(ve::Node* panel, const char* file, const ve::Vec2& anchor, const ve::Vec2& at) {
    ve::Sprite* sprite = ve::Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(at);
    panel->addChild(sprite);
    return sprite;
}
} // namespace

PrintScreen::PrintScreen() { _swallowTouches = true; }

void PrintScreen::onEnter() {
    ADManager::hideBaiduBanner();
    onRun();
    setSwallowTouches(true);
    GameMediator::onEnter();
}

void PrintScreen::onExit() {
    GameScene::menuOffY = ADManager::showBaiduBanner();
    ADManager::showBaiduInterstial();
    GameMediator::onExit();
}

void PrintScreen::onRun() {
    // Built once: a panel placed on stage again keeps its picture.
    if (_built) return;
    _built = true;
    const ve::Size win = ve::Director::getInstance()->getWinSize();
    const float w = win.width, h = win.height;
    const ve::Vec2 centre(w / 2, h / 2), middle(0.5f, 0.5f);

    float bx = 1, by = 1;
    if (ve::Sprite* background = addPicture(this, "print_bg.png", middle, centre)) {
        const ve::Size size = background->getContentSize();
        if (size.width > 0 && size.height > 0) {
            bx = w / size.width;
            by = h / size.height;
        }
        background->setScale(bx, by);
    }
    // The card is one white pixel, so its scale is its size in points.
    if (ve::Sprite* card = addPicture(this, "print_white.png", middle, centre)) card->setScale(w - 60 * bx, h - 60 * by);

    if (ve::RenderTexture* picture = PrintScreenManager::getInstance()->printScreen()) {
        // The manager keeps the texture for the next panel, which may come before this one has gone.
        if (picture->getParent()) picture->removeFromParent();
        addChild(picture);
        picture->setPosition(w / 2, h / 2 + 25 * by);
        picture->setScale(kPictureScale);
    }
    _closeButton = addPicture(this, "print_close.png", middle, ve::Vec2(w - 30 * bx, h - 30 * by));
    _emailButton = addPicture(this, "print_email.png", ve::Vec2(0, 0), ve::Vec2(60 * bx, 45 * by));
    _photosButton = addPicture(this, "print_photos.png", ve::Vec2(1, 0), ve::Vec2(w - 60 * bx, 45 * by));
}

bool PrintScreen::onTouchBegan(ve::Touch* touch, ve::Event*) {
    const ve::Vec2 at = touch->getLocation();
    if (_closeButton && GameOther::getIsClickNode(_closeButton, at)) {
        GameMain* main = GameMain::gameMainInstance;
        if (main && main->getMediator()) main->getMediator()->setVisible(true);
        runAction(ve::RemoveSelf::create());
        return true;
    }
    if (_photosButton && GameOther::getIsClickNode(_photosButton, at)) {
        PrintScreenManager::getInstance()->savePrintScreen();
        return true;
    }
    if (_emailButton && GameOther::getIsClickNode(_emailButton, at)) {
        PrintScreenManager::getInstance()->sendEmailPrintScreen();
        return true;
    }
    // The panel covers the whole window: a touch beside its buttons must not reach the room hidden
    // under it (in the selection it would open another room behind the panel).
    return true;
}

void PrintScreen::onTouchCancelled(ve::Touch*, ve::Event*) {}
