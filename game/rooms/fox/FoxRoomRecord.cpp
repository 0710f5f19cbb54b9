#include "game/rooms/fox/FoxRoomRecord.h"

#include "game/mediator/ButtonMediator.h"

RoomRecord foxRoomRecord() {
    return {
        .room = Room::Fox,
        .music = "fox.mp3",
        .pageMax = 1,
        .backdropFile = "bg_dongwu.csb",
        .interludeCard = "chahua5_velmora",
        .mainSceneFile = "dongwu_jixue.csb",
        .create = []() -> ButtonMediator* { return ButtonMediator::create(); },
    };
}
