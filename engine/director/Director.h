// The director owns the frame: the running scene, the window size, the animation interval, and the one
// frame step that runs, in this order: scene replacement, timers and per-frame updates, actions,
// drawing (when a renderer is attached), then the release pool. Input is dispatched by the host
// between steps. While animation is stopped a step does nothing at all.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/action/ActionManager.h"
#include "engine/core/Geometry.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/NodeListenerTree.h"
#include "engine/scene/SceneServices.h"
#include "engine/schedule/Scheduler.h"

namespace ve {

class Renderer;
class Scene;
class View;

class Director final : public SceneServices {
public:
    static Director* getInstance();

    View* getView() const { return _view; }
    void setView(View* view);
    // The view's frame size in points (the default 768 × 1024 when there is no view).
    Size getWinSize() const override;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }

    void runWithScene(Scene* scene);
    // Takes effect at the start of the next frame step; the old scene exits and is released then.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const override { return _runningScene; }
    // Called after the running scene changed (the trace uses it).
    void setSceneChangedCallback(std::function<void(Scene*)> callback) { _sceneChanged = std::move(callback); }

    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    void setDisplayStats(bool show) { _displayStats = show; }
    bool isDisplayStats() const { return _displayStats; }

    // One frame of dt seconds.
    void stepFrame(float dt);
    // Draws the running scene into a renderer now (screenshots, offscreen targets).
    void drawScene(Renderer& renderer);
    void setRenderer(Renderer* renderer) { _renderer = renderer; }
    Renderer* getRenderer() const { return _renderer; }

    // Simulated time and frames since launch (advanced only by frame steps that ran).
    double getTotalTime() const { return _totalTime; }
    std::uint64_t getTotalFrames() const { return _totalFrames; }

    Scheduler* getScheduler() override { return &_scheduler; }
    ActionManager* getActionManager() override { return &_actionManager; }
    EventDispatcher* getEventDispatcher() override { return &_eventDispatcher; }

    // Asks the host to end the program after this frame.
    void end() { _endRequested = true; }
    bool isEndRequested() const { return _endRequested; }

    // Drops the scene, timers, actions, listeners, caches and pool; for tests and program exit.
    void reset();

private:
    void setNextScene();

    View* _view = nullptr;  // retained
    Scene* _runningScene = nullptr;  // retained
    Scene* _nextScene = nullptr;     // retained
    std::function<void(Scene*)> _sceneChanged;
    double _animationInterval = 1.0 / 60;
    bool _animating = true;
    bool _displayStats = false;
    bool _endRequested = false;
    Renderer* _renderer = nullptr;
    double _totalTime = 0;
    std::uint64_t _totalFrames = 0;
    Scheduler _scheduler;
    ActionManager _actionManager;
    NodeListenerTree _listenerTree;  // before the dispatcher, which asks it
    EventDispatcher _eventDispatcher{_listenerTree};
};

} // namespace ve
