#include "game/services/GameData.h"

GameData* GameData::getInstance() {
    static GameData* instance = nullptr;
    if (instance == nullptr) {
        // Published before the reset so that anything it reaches already sees the one record.
        instance = new GameData();
        instance->resetToStart();
    }
    return instance;
}

void GameData::resetToStart() {
    // The texts and members as a new record has them.
    static_cast<GameData&>(*this) = GameData();
    initDressupData();
    initMakeupData();
    const std::vector<bool> flags(FLAG_COUNT, false);
    sethuazhuangADVector(flags);
    hairADVector = flags;
    dressADVector = flags;
    zhuangshiADVector = flags;
    wangguanADVector = flags;
}

void GameData::initDressupData() {
    _hairIndex = 0;
    _hatIndex = 0;
    _necklaceIndex = 0;
    _earringIndex = 0;
    _dressIndex = 0;
    _zhuangshiIndex = 0;
}

void GameData::initMakeupData() {
    setHairIndex(0);
    setNecklaceIndex(0);
    _makeUpRender = nullptr;
}
