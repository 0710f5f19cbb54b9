#include "game/rooms/music/MusicRoomRecord.h"

#include "game/mediator/ButtonMediator.h"

RoomRecord musicRoomRecord() {
    return {
        .room = Room::Music,
        .music = "music.mp3",
        .pageMax = 1,
        .backdropFile = "bg_yueqi.csb",
        .interludeCard = "chahua2_velmora",
        .mainSceneFile = "yueqi.csb",
        .create = []() -> ButtonMediator* { return ButtonMediator::create(); },
        .stopMusicFirst = true,
    };
}
