// What nodes and the touch dispatcher need of the director: the window size, the running scene, and the
// timers, actions and listeners nodes run on. The director is its one implementation; declaring it here
// lets the scene and input folders reach the director without including it, as it sits above them.
#pragma once
#include "engine/core/Geometry.h"

namespace ve {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;

class SceneServices {
public:
    // The director, made on first use.
    static SceneServices* get();

    virtual Size getWinSize() const = 0;
    virtual Scene* getRunningScene() const = 0;
    virtual Scheduler* getScheduler() = 0;
    virtual ActionManager* getActionManager() = 0;
    virtual EventDispatcher* getEventDispatcher() = 0;

protected:
    ~SceneServices() = default;
};

} // namespace ve
