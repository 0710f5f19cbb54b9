/*
 * Gives the framework plain data and three small functions for this room, so the mediator is
 * created, found running or reset only when one of them is called.
 */
#include "game/rooms/queen/QueenRoomRecord.h"

#include "game/rooms/queen/QueenMediator.h"

// isRunning goes by makeupMediatorInstance, so that pointer has to be null whenever the room is
// closed.
RoomRecord queenRoomRecord() {
    return {
        .room = Room::Queen,
        .music = "queen.mp3",
        .pageMax = 3,
        .backdropFile = "bg_wanghou_dressup.csb",
        .interludeCard = "chahua4_velmora",
        .mainSceneFile = "wanghou_dressup.csb",
        .mainScaleMode = 0,
        .aheadFiles = {"wanghou_dressup_ui.csb", "wanghou_dressup_ui2.csb", "lazhu.atlas"},
        .create = []() -> ButtonMediator* { return QueenMediator::create(); },
        .isRunning = [] { return QueenMediator::makeupMediatorInstance != nullptr; },
        .resetClassState = [] { QueenMediator::resetClassState(); },
        .tools = &queenTools(),
        .backToPreviousRoom = true,
    };
}
