// The title scene, the game's front door: title music, the opening skeleton animation with its idle
// loop, and a start button that grows onto the screen and opens the room selection when pressed. The
// back key asks the host for its leave prompt and never leaves by itself. Shown again when the player
// leaves the selection, in which case the banner is hidden.
// Deliberately absent: the sound switch's effect (the menu acts on the audio engine; isSound only
// remembers the state for the run).
#pragma once
#include "engine/core/Create.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/OwnListeners.h"

namespace ve {
class SkeletonAnimation;
}

class StartScene : public ve::Layer {
public:
    VE_CREATE_FUNC(StartScene)
    // noStart: the title is shown again after the player left the room selection.
    static ve::Scene* createScene(bool noStart);

    bool init() override;
    // Schedules the one update that brings the animation and the start button 0.1 s later.
    void onEnter() override;
    void update(float dt) override;
    // Builds the title animation inside the holder.
    void initAnimation(ve::Node* holder);

    // Arms the press wherever the touch lands.
    bool onTouchBegan(ve::Touch* touch, ve::Event* event) override;
    void onTouchMoved(ve::Touch* touch, ve::Event* event) override;
    // The start button's press, if the touch ends on a button that is at rest.
    void onTouchEnded(ve::Touch* touch, ve::Event* event) override;
    void onKeyPressed(ve::KeyCode code);
    void onKeyReleased(ve::KeyCode code);

    ve::Node* getAnimationHolder() const { return _holder; }
    ve::SkeletonAnimation* getTitleAnimation() const { return _animation; }
    ve::Sprite* getStartButton() const { return _startButton; }
    int getTouchArmed() const { return _touchArmed; }

    static constexpr float FIRST_UPDATE_SECONDS = 0.1f;
    static constexpr float BUTTON_DELAY = 1.5f;
    static constexpr float BUTTON_GROWTH = 1;

    static bool _isNoStart;
    // The game's sound switch, true at start; lives for the whole run.
    static bool isSound;

private:
    void pressStart();

    ve::Node* _holder = nullptr;
    ve::SkeletonAnimation* _animation = nullptr;
    int _touchArmed = 0;
    ve::Sprite* _startButton = nullptr;
    OwnListeners _listeners;
};
