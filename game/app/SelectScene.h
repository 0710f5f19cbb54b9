// The room selection: the world picture ("select.csb") with an idle skeleton animation, a small fox
// walking to and fro, and five touch areas, one per room. It runs as room 4 of the game scene, on the
// framework's touch listener and menu hand-off, with no tool tray of its own. The first area touched
// opens its room; from then on the selection takes no more choices.
// Deliberately absent: the room switch itself (GameScene::setLoading).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Create.h"
#include "engine/core/Geometry.h"
#include "game/mediator/ButtonMediator.h"

namespace ve {
class SkeletonAnimation;
}

class SelectScene : public ButtonMediator {
public:
    VE_CREATE_FUNC(SelectScene)

    void onEnter() override;
    void onExit() override;
    void onRun() override;

    void initAnimation();
    void initAnimationFox();
    // A skeleton in the holder at a reference-canvas point, idling unless told not to.
    ve::SkeletonAnimation* createSkeleton(const std::string& name, const ve::Vec2& position, bool noIdle);

    bool onTouchBegan(ve::Touch* touch, ve::Event* event) override;
    void onTouchMoved(ve::Touch* touch, ve::Event* event) override;
    void onTouchEnded(ve::Touch* touch, ve::Event* event) override;

    // Opens the chosen room on the next frame.
    void carMoveLogic();
    void update(float dt) override;

    // Begins decoding the pictures the selection shows first, for a switch to it that is about to come.
    static void prefetchPictures();
    // Those pictures (its scene file's and its skeletons' pages), to be read ahead.
    static std::vector<std::string> pictureNames();

    // The room an area opens, or -1 for a child past the five areas.
    static int roomOfArea(int area);

    ve::Node* getAreaRoot() const { return _areaRoot; }
    ve::Node* getAnimationHolder() const { return _holder; }
    ve::SkeletonAnimation* getSelectionAnimation() const { return _animation; }
    ve::SkeletonAnimation* getFox() const { return _fox; }
    bool isTouchEnabled() const { return _touchEnabled; }

    // The fox walks between these reference-canvas x values, 4 s each way.
    static constexpr float FOX_LEFT = 200, FOX_RIGHT = 355, FOX_Y = 180, FOX_WALK_SECONDS = 4;

private:
    // The touch areas used when "select.csb" cannot be read.
    static ve::Node* standInAreas(const ve::Size& win);

    ve::Node* _areaRoot = nullptr;
    ve::Node* _holder = nullptr;
    ve::SkeletonAnimation* _animation = nullptr;
    ve::SkeletonAnimation* _fox = nullptr;
    bool _touchEnabled = true;
};
