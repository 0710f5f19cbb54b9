// The title scene: title music, the opening animation and the start button that leads to the room
// selection. For now an empty layer behind the scene factory the rest of the game already calls.
#pragma once
#include "engine/core/Create.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class StartScene : public ve::Layer {
public:
    VE_CREATE_FUNC(StartScene)
    // noStart: the title is shown again after the player left the room selection.
    static ve::Scene* createScene(bool noStart);

    bool init() override;

    static bool _isNoStart;
};
