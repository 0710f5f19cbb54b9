// A scene: a full-window root positioned by its lower-left corner.
#include "engine/scene/Scene.h"

#include "engine/core/Create.h"
#include "engine/scene/SceneServices.h"

namespace ve {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(SceneServices::get()->getWinSize());
    return true;
}

} // namespace ve
