#include "game/app/GameScene.h"

GameScene* GameScene::gameScene = nullptr;
int GameScene::_houseIndex = 0;
bool GameScene::isrefresh = false;
float GameScene::menuOffY = 0;
std::function<void(int)> GameScene::roomBuiltObserver;

ve::Scene* GameScene::createScene(int house, bool refresh) {
    _houseIndex = house;
    isrefresh = refresh;
    ve::Scene* scene = ve::Scene::create();
    if (GameScene* layer = GameScene::create()) scene->addChild(layer);
    return scene;
}

bool GameScene::init() {
    if (!ve::Layer::init()) return false;
    initRoomContent();
    return true;
}

GameScene::~GameScene() {
    if (gameScene == this) gameScene = nullptr;
}

void GameScene::initRoomContent() {
    gameScene = this;
    if (roomBuiltObserver) roomBuiltObserver(_houseIndex);
}
