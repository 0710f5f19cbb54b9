// The backdrop of a room: its backdrop scene file drawn behind everything else, covering the window.
// The file is the room's record in the table of rooms. It claims every touch that reaches it, so nothing behind the room ever sees one. The selection has
// no backdrop; its layer stays empty.
#pragma once
#include "engine/core/Create.h"
#include "engine/scene/Layer.h"
#include "game/app/OwnListeners.h"

class GameBGLayer : public ve::Layer {
public:
    VE_CREATE_FUNC(GameBGLayer)
    // Stores the room in _houseIndex, then creates the layer for it.
    static GameBGLayer* create(int house);
    ~GameBGLayer() override;

    bool init() override;
    void onEnter() override;
    bool onTouchBegan(ve::Touch* touch, ve::Event* event) override;

    static constexpr int BACKDROP_TAG = 1;

    // The room the next layer is built for, and the most recently initialised backdrop.
    static int _houseIndex;
    static GameBGLayer* gameBGLayer;

private:
    OwnListeners _listeners;
};
