#include "game/app/GameBGLayer.h"

#include "game/services/GameReaderManager.h"

int GameBGLayer::_houseIndex = 0;
GameBGLayer* GameBGLayer::gameBGLayer = nullptr;

const char* GameBGLayer::backdropFile(int house) {
    switch (house) {
    case 0: return "bg_wanghou_dressup.csb";
    case 1: return "bg_dressup.csb";
    case 2: return "bg_liliaoshi.csb";
    case 5: return "bg_yueqi.csb";
    case 6: return "bg_dongwu.csb";
    default: return nullptr;
    }
}

GameBGLayer* GameBGLayer::create(int house) {
    _houseIndex = house;
    return create();
}

GameBGLayer::~GameBGLayer() {
    if (gameBGLayer == this) gameBGLayer = nullptr;
}

bool GameBGLayer::init() {
    if (!ve::Layer::init()) return false;
    if (const char* file = backdropFile(_houseIndex)) {
        if (ve::Node* backdrop = GameReaderManager::getNodeReaderFile(file, "center", 1)) {
            addChild(backdrop);
            backdrop->setTag(BACKDROP_TAG);
        }
    }
    gameBGLayer = this;
    return true;
}

void GameBGLayer::onEnter() {
    _listeners.clear();
    // Not swallowing: it is the last in line anyway.
    auto* listener = ve::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](ve::Touch* t, ve::Event* e) { return onTouchBegan(t, e); };
    _listeners.add(this, listener);
    ve::Layer::onEnter();
}

bool GameBGLayer::onTouchBegan(ve::Touch*, ve::Event*) { return true; }
