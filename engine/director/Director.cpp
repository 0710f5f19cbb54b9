// The frame step and the running scene.
#include "engine/director/Director.h"

#include "engine/core/CpuLevel.h"
#include "engine/core/ReleasePool.h"
#include "engine/director/View.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneFileReader.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace ve {

Director* Director::getInstance() {
    // Never destroyed: nodes released during static teardown still reach the managers.
    static Director* director = new Director();
    return director;
}

// Holds one reference to the view. Null is allowed and drops it, after which getWinSize() falls
// back to the default size.
void Director::setView(View* view) {
    if (view == _view) return;
    if (view) view->retain();
    if (_view) _view->release();
    _view = view;
}

// Code that knows only the SceneServices interface reaches the director through this.
SceneServices* SceneServices::get() { return Director::getInstance(); }

Size Director::getWinSize() const {
    return _view ? _view->getFrameSize() : Size(View::DEFAULT_WIDTH, View::DEFAULT_HEIGHT);
}

// The first scene enters at once; with one already running the call becomes a queued replacement.
// This method and replaceScene hand over to each other on opposite conditions, so they cannot
// loop.
void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (_runningScene) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    // Set before the callbacks, so a replaceScene made from onEnter is queued instead of starting
    // a second scene on the spot.
    _runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
    if (_sceneChanged) _sceneChanged(scene);
}

// Only queues the scene; stepFrame swaps it in at its next start, so a scene can ask for its own
// replacement from its update without being destroyed in the middle of it.
void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!_runningScene) {
        runWithScene(scene);
        return;
    }
    // Retained before the queued one is released, so queueing the same scene twice keeps it alive.
    // Of several calls before the swap, the last wins.
    scene->retain();
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
}

void Director::setNextScene() {
    Scene* old = _runningScene;
    // The queue's reference passes to _runningScene, so the count does not change. The queue is
    // emptied before any callback, so a replacement requested during the swap waits for the next
    // frame.
    _runningScene = _nextScene;
    _nextScene = nullptr;
    if (old) {
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        old->cleanup();
        old->release();
    }
    if (_runningScene) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
        if (_sceneChanged) _sceneChanged(_runningScene);
    }
}

// Runs one frame in a fixed order: scene swap, timers, actions, drawing, pending saves, pool
// drain. While not animating it does nothing, so the pool is not drained and frames are not
// counted.
void Director::stepFrame(float dt) {
    if (!_animating) return;
    if (_nextScene) setNextScene();
    _scheduler.update(dt);
    // Actions receive time already scaled: 0.016 at scale 0.5 arrives as 0.008. _totalTime below
    // adds the unscaled dt.
    _actionManager.update(dt * _scheduler.getTimeScale());
    if (_renderer) drawScene(*_renderer);
    RenderTexture::flushPendingSaves();
    // Drained last, so objects autoreleased during the update survive until the drawing is done.
    ReleasePool::getInstance().clear();
    _totalTime += dt;
    ++_totalFrames;
}

void Director::drawScene(Renderer& renderer) {
    if (_runningScene) _runningScene->visit(renderer, AffineTransform::IDENTITY, 255, Color3B::WHITE);
}

// Returns the director to its starting state so that another run can begin in the same process.
void Director::reset() {
    Scene* running = _runningScene;
    Scene* next = _nextScene;
    _runningScene = _nextScene = nullptr;
    if (running) {
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
        running->release();
    }
    if (next) {
        // A queued scene was never entered by the director, so it gets cleanup but no exit calls.
        next->cleanup();
        next->release();
    }
    _actionManager.removeAllActions();
    _scheduler.unscheduleAll();
    _scheduler.setTimeScale(1);
    _eventDispatcher.removeAllEventListeners();
    // Draining can queue more (destructors autoreleasing); a few rounds settle it.
    for (int round = 0; round < 8 && ReleasePool::getInstance().size() > 0; ++round) ReleasePool::getInstance().clear();
    // The caches are emptied after the scenes and the pool, when the nodes those kept alive have
    // been released.
    SpriteFrameCache::getInstance().removeSpriteFrames();
    TextureCache::getInstance().removeAllTextures();
    SceneFileReader::forgetParsed();
    setView(nullptr);
    _sceneChanged = nullptr;
    _animationInterval = 1.0 / 60;
    _animating = true;
    _displayStats = false;
    _endRequested = false;
    // The pointer is only forgotten; the director does not release the renderer.
    _renderer = nullptr;
    // A test may have held the drawing to narrower vector registers.
    cpu::capLevel(cpu::Level::Avx512);
    _totalTime = 0;
    _totalFrames = 0;
}

} // namespace ve
