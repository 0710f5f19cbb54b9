/*
 * Builds the backdrop in two steps: create(house) leaves the room number in a static, and init,
 * which takes no arguments, reads it back to find the file.
 */
#include "game/app/GameBGLayer.h"

#include "game/app/RoomTable.h"
#include "game/services/GameReaderManager.h"

int GameBGLayer::_houseIndex = 0;
GameBGLayer* GameBGLayer::gameBGLayer = nullptr;

GameBGLayer* GameBGLayer::create(int house) {
    _houseIndex = house;
    return create();
}

GameBGLayer::~GameBGLayer() {
    // A newer backdrop may already have taken the pointer, so only its current holder clears it.
    if (gameBGLayer == this) gameBGLayer = nullptr;
}

bool GameBGLayer::init() {
    if (!ve::Layer::init()) return false;
    if (const char* file = RoomTable::record(_houseIndex).backdropFile) {
        if (ve::Node* backdrop = GameReaderManager::getNodeReaderFile(file, "center", 1)) {
            addChild(backdrop);
            backdrop->setTag(BACKDROP_TAG);
        }
    }
    gameBGLayer = this;
    return true;
}

void GameBGLayer::onEnter() {
    // Emptied first, so entering again does not leave two listeners on the layer.
    _listeners.clear();
    // Not swallowing: it is the last in line anyway.
    auto* listener = ve::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](ve::Touch* t, ve::Event* e) { return onTouchBegan(t, e); };
    _listeners.add(this, listener);
    ve::Layer::onEnter();
}

bool GameBGLayer::onTouchBegan(ve::Touch*, ve::Event*) { return true; }
