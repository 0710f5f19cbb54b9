// What nodes need of the director: the window size, the running scene, and the timers, actions and
// listeners nodes run on. The director is its one implementation; declaring it here lets the scene folder
// reach the director without including it, as it sits above it. The action manager is reached as the
// node's view of it (NodeActions.h), since actions sit above the nodes they change.
#pragma once
#include "engine/core/Geometry.h"

namespace ve {

class EventDispatcher;
class NodeActions;
class Scene;
class Scheduler;

class SceneServices {
public:
    // The director, made on first use.
    static SceneServices* get();

    virtual Size getWinSize() const = 0;
    virtual Scene* getRunningScene() const = 0;
    virtual Scheduler* getScheduler() = 0;
    virtual NodeActions* getActionManager() = 0;
    virtual EventDispatcher* getEventDispatcher() = 0;

protected:
    ~SceneServices() = default;
};

} // namespace ve
