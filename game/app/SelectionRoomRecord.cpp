#include "game/app/SelectionRoomRecord.h"

#include "game/app/SelectScene.h"

RoomRecord selectionRoomRecord() {
    return {
        .room = Room::Selection,
        .music = "select.mp3",
        .pageMax = 1,
        .withBackButton = false,
        .create = []() -> ButtonMediator* { return SelectScene::create(); },
        .withInterlude = false,
        // It loads "select.csb" itself as its reader UI node.
        .mainNodeIsReaderUI = true,
    };
}
