// The layer that puts one room on the screen and rebuilds it in place when the player changes rooms.
// For now it holds only the class-wide state other modules read and an empty layer; the room assembly
// (backdrop, main layer, mediator, interlude, menu, effect layer) is added on top of this.
#pragma once
#include <functional>

#include "engine/core/Create.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class GameScene : public ve::Layer {
public:
    VE_CREATE_FUNC(GameScene)
    // Stores the room and the refresh flag, then returns a new scene holding one new game scene layer.
    static ve::Scene* createScene(int house, bool refresh);

    bool init() override;
    ~GameScene() override;

    // The game scene now on screen; set at the end of every room build.
    static GameScene* gameScene;
    // The room now shown, or being switched to.
    static int _houseIndex;
    static bool isrefresh;
    // How far the menu layer moves down to make room for the banner; set by ADManager::showBaiduBanner.
    static float menuOffY;
    // Told the room number each time a room build has finished (the headless trace listens here).
    static std::function<void(int house)> roomBuiltObserver;

protected:
    // Builds the room of _houseIndex; the last step tells roomBuiltObserver.
    virtual void initRoomContent();
};
