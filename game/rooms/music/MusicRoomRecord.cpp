/*
 * Builds the instrument room's row for the table of rooms: plain settings plus callbacks that
 * capture nothing, through which the room is created, its show started, its running state asked
 * and its class state reset.
 */
#include "game/rooms/music/MusicRoomRecord.h"

#include "game/rooms/music/MusicMediator.h"

RoomRecord musicRoomRecord() {
    return {
        .room = Room::Music,
        .music = "music.mp3",
        .pageMax = 1,
        .backdropFile = "bg_yueqi.csb",
        .interludeCard = "chahua2_velmora",
        .mainSceneFile = "yueqi.csb",
        .aheadFiles = {"yueqi_ui.csb"},
        .create = []() -> ButtonMediator* { return MusicMediator::create(); },
        // The drum kit waits off screen until the card has gone.
        .afterInterlude =
            [](ButtonMediator* mediator) {
                // Any other mediator makes the cast null, and then no show starts.
                if (auto* room = dynamic_cast<MusicMediator*>(mediator)) room->initShow();
            },
        .isRunning = [] { return MusicMediator::musicMediatorInstance != nullptr; },
        .resetClassState = [] { MusicMediator::resetClassState(); },
        .tools = &musicTools(),
        .stopMusicFirst = true,
    };
}
