#include "game/app/GameMain.h"

#include "game/app/GameScene.h"
#include "game/services/GameReaderManager.h"

GameMain* GameMain::gameMainInstance = nullptr;

const char* GameMain::mainSceneFile(int house, int* scaleMode) {
    // The queen's salon fits inside the window; the other rooms cover it.
    int mode = 1;
    const char* file = nullptr;
    switch (house) {
    case 0: file = "wanghou_dressup.csb", mode = 0; break;
    case 1: file = "dressup.csb"; break;
    case 2: file = "liliaoshi.csb"; break;
    case 5: file = "yueqi.csb"; break;
    case 6: file = "dongwu_jixue.csb"; break;
    default: break;
    }
    if (scaleMode) *scaleMode = mode;
    return file;
}

GameMain::~GameMain() {
    if (gameMainInstance == this) gameMainInstance = nullptr;
}

bool GameMain::init() {
    if (!ve::Layer::init()) return false;
    _houseIndex = GameScene::_houseIndex;
    int mode = 0;
    if (const char* file = mainSceneFile(_houseIndex, &mode)) {
        _mainNode = GameReaderManager::getNodeReaderFile(file, "center", mode);
        if (_mainNode) addChild(_mainNode);
    }
    gameMainInstance = this;
    return true;
}

void GameMain::Renwuzhengyan() {
    if (!_mainNode) return;
    if (ve::Node* mask = _mainNode->getChildByName("biyan_mask")) mask->setVisible(false);
}
