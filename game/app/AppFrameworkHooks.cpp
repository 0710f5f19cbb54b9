/*
 * Answers the framework's questions by looking up the shell's live objects at each call, through
 * the static pointers the scene and its layers keep, so the answers follow a room switch without
 * any notice. Before a game scene has been built the menu is null and both flags are false.
 * GameScene::init installs the hooks ahead of building its room.
 */
#include "game/app/AppFrameworkHooks.h"

#include "game/app/GameBGLayer.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/RoomTable.h"

AppFrameworkHooks* AppFrameworkHooks::instance() {
    static AppFrameworkHooks hooks;
    return &hooks;
}

void AppFrameworkHooks::installShell() { FrameworkHooks::install(instance()); }

ve::Layer* AppFrameworkHooks::menuLayer() const {
    return GameScene::gameScene ? GameScene::gameScene->getMenuLayer() : nullptr;
}

bool AppFrameworkHooks::menuDressUpFlag() const {
    return GameScene::gameScene && GameScene::gameScene->getDressUpFlag();
}

bool AppFrameworkHooks::menuBackButtonFlag() const {
    return GameScene::gameScene && GameScene::gameScene->getBackButtonFlag();
}

bool AppFrameworkHooks::menuButton(ve::Layer* menu, ve::Touch* touch, bool closeRequest, bool dressUpFlag,
                                   bool withBackButton) {
    // A null layer or one of another class fails the cast, and the touch counts as not handled.
    auto* menuLayer = dynamic_cast<MenuLayer*>(menu);
    return menuLayer && menuLayer->menuButton(touch, closeRequest, dressUpFlag, withBackButton);
}

bool AppFrameworkHooks::rewardLockTapShowsAdvert() const { return RoomTable::isRunning(Room::Doctor); }

ve::Node* AppFrameworkHooks::backdropLayer() const { return GameBGLayer::gameBGLayer; }

void AppFrameworkHooks::setPhotoNode(ve::Node* node) {
    if (GameMain* main = GameMain::gameMainInstance) main->setPhotoNode(node);
}

ve::Sprite* AppFrameworkHooks::menuBackButton() const { return MenuLayer::leftMenuSprite; }

float AppFrameworkHooks::menuOffsetY() const { return GameScene::menuOffY; }

// Does not change visibility: hiding lowers the menu to order 0 and locks it.
void AppFrameworkHooks::setMenuShown(bool shown) {
    auto* menu = dynamic_cast<MenuLayer*>(menuLayer());
    if (!menu) return;
    menu->setLocalZOrder(shown ? 10 : 0);
    menu->_isMenuLocked = !shown;
}
