// The logo splash, the first scene: the start picture over the whole window for 1.5 seconds, then the
// title scene in its place. The picture is scaled from a 640 x 960 reference so that it covers the
// window; whatever overflows on the other axis is cut off.
#pragma once
#include "engine/core/Create.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class LogoMediator : public ve::Layer {
public:
    VE_CREATE_FUNC(LogoMediator)
    // A new scene holding one new logo layer as its only child.
    static ve::Scene* createScene();

    bool init() override;
    // Builds the splash and starts its timer (which waits until the layer is on stage).
    virtual void onRun();
    // Replaces the running scene with the title scene, without a transition.
    virtual void endCallBack();

    static constexpr float SPLASH_SECONDS = 1.5f;
    static constexpr float SPLASH_WIDTH = 640, SPLASH_HEIGHT = 960;
};
