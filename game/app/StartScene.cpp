#include "game/app/StartScene.h"

bool StartScene::_isNoStart = false;

ve::Scene* StartScene::createScene(bool noStart) {
    _isNoStart = noStart;
    ve::Scene* scene = ve::Scene::create();
    if (StartScene* layer = StartScene::create()) scene->addChild(layer);
    return scene;
}

bool StartScene::init() {
    return ve::Layer::init();
}
