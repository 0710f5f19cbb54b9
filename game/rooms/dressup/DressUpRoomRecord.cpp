/*
 * Fills in the dress-up room's entry for the shared room code: plain values for its look and flow,
 * and small functions that create the mediator, test its static instance pointer to tell whether
 * it runs, null that pointer, and set the dress-up data up afresh on a restart.
 */
#include "game/rooms/dressup/DressUpRoomRecord.h"

#include "game/rooms/dressup/DressUpMediator.h"
#include "game/services/GameData.h"

RoomRecord dressUpRoomRecord() {
    // The named fields have to follow the order in which RoomRecord declares them.
    return {
        .room = Room::DressUp,
        .music = "dress.mp3",
        .pageMax = 1,
        .dressUpFlag = true,
        .backdropFile = "bg_dressup.csb",
        .interludeCard = "chahua3_velmora",
        .mainSceneFile = "dressup.csb",
        .aheadFiles = {"dressup_ui.csb", "dressup_jiazi.csb"},
        .create = []() -> ButtonMediator* { return DressUpMediator::create(); },
        .isRunning = [] { return DressUpMediator::dressupMediatorInstance != nullptr; },
        .resetClassState = [] { DressUpMediator::dressupMediatorInstance = nullptr; },
        .flippedBackButton = true,
        .interstitialAfterCard = true,
        .clearOnRestart = [] { GameData::getInstance()->initDressupData(); },
    };
}
