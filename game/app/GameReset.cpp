/*
 * Puts the class-wide state back to its starting values in one pass: the shell, the shared
 * services, the framework, then the rooms. Plain statics are assigned here, while classes with
 * more to restore do it in a reset method of their own.
 */
#include "game/app/GameReset.h"

#include "game/app/AnimeLayer.h"
#include "game/app/GameBGLayer.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/PrintScreenManager.h"
#include "game/app/RoomTable.h"
#include "game/app/StartScene.h"
#include "game/draw/DrawImageManager.h"
#include "game/mediator/DropMediator.h"
#include "game/mediator/FrameworkHooks.h"
#include "game/mediator/GameMediator.h"
#include "game/mediator/GameOther.h"
#include "game/services/ADManager.h"
#include "game/services/GameData.h"
#include "game/services/GameEffectLayer.h"
#include "game/services/GameSoundManager.h"

void GameReset::resetAll() {
    // The shell.
    GameScene::gameScene = nullptr;
    GameScene::_houseIndex = 0;
    GameScene::isrefresh = false;
    GameScene::menuOffY = 0;
    GameScene::previousHouseIndex = 0;
    // A callback left here would run at the next game's first room build.
    GameScene::roomBuiltObserver = nullptr;
    GameMain::gameMainInstance = nullptr;
    GameBGLayer::_houseIndex = 0;
    GameBGLayer::gameBGLayer = nullptr;
    // AnimeLayer::init copies these statics, so a card made by the plain create() after a reset
    // gets room 0 and no mediator.
    AnimeLayer::_houseIndex = 0;
    AnimeLayer::buttonMediator = nullptr;
    AnimeLayer::animeLayer = nullptr;
    MenuLayer::resetClassState();
    StartScene::_isNoStart = false;
    StartScene::isSound = true;

    // Shared services.
    GameEffectLayer::_s_instance = nullptr;
    ADManager::_isRewardCacheDone = false;
    ADManager::rewardCount = 0;
    GameData::getInstance()->resetToStart();
    GameSoundManager::getInstance()->reset();
    PrintScreenManager::getInstance()->reset();
    DrawImageManager::resetClassState();

    // The interaction framework.
    GameMediator::instance = nullptr;
    DropMediator::_curListType = 0;
    GameOther::starVector.clear();
    // Takes the shell's hooks out; the next GameScene::init puts them back.
    FrameworkHooks::install(nullptr);

    // The rooms: their own statics first, while their records are still the ones that ran.
    RoomTable::resetClassState();
    RoomTable::restoreBuiltIn();
}
