#include "game/app/AppFrameworkHooks.h"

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
    auto* menuLayer = dynamic_cast<MenuLayer*>(menu);
    return menuLayer && menuLayer->menuButton(touch, closeRequest, dressUpFlag, withBackButton);
}

bool AppFrameworkHooks::rewardLockTapShowsAdvert() const { return RoomTable::isRunning(Room::Doctor); }
