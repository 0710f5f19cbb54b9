/*
 * Loads the room's main scene file as the layer is initialised, so GameScene::_houseIndex must be
 * set before create. The layer keeps its own copy of the number, because setLoading changes the
 * static while this layer is still on screen.
 */
#include "game/app/GameMain.h"

#include "game/app/GameScene.h"
#include "game/app/RoomTable.h"
#include "game/services/GameReaderManager.h"

GameMain* GameMain::gameMainInstance = nullptr;

GameMain::~GameMain() {
    if (gameMainInstance == this) gameMainInstance = nullptr;
}

bool GameMain::init() {
    if (!ve::Layer::init()) return false;
    _houseIndex = GameScene::_houseIndex;
    const RoomRecord room = RoomTable::record(_houseIndex);
    if (room.mainSceneFile) {
        _mainNode = GameReaderManager::getNodeReaderFile(room.mainSceneFile, "center", room.mainScaleMode);
        if (_mainNode) addChild(_mainNode);
    }
    gameMainInstance = this;
    return true;
}

void GameMain::Renwuzhengyan() {
    if (!_mainNode) return;
    if (ve::Node* mask = _mainNode->getChildByName("biyan_mask")) mask->setVisible(false);
}
