#include "game/services/GameData.h"

GameData* GameData::getInstance() {
    static GameData* instance = nullptr;
    if (instance == nullptr) {
        // Published before the resets so that anything they reach already sees the one record.
        instance = new GameData();
        instance->initDressupData();
        instance->initMakeupData();
        const std::vector<bool> flags(FLAG_COUNT, false);
        instance->sethuazhuangADVector(flags);
        instance->hairADVector = flags;
        instance->dressADVector = flags;
        instance->zhuangshiADVector = flags;
        instance->wangguanADVector = flags;
    }
    return instance;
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
