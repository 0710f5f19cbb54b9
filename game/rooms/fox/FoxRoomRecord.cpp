/*
 * Fills in the fox room's record: its files and music, one function that creates the mediator and
 * one that starts its opening animation after the card, with the tools passed as a pointer to the
 * static table behind foxTools.
 */
#include "game/rooms/fox/FoxRoomRecord.h"

#include "game/rooms/fox/FoxMediator.h"

RoomRecord foxRoomRecord() {
    return {
        .room = Room::Fox,
        .music = "fox.mp3",
        .pageMax = 1,
        .backdropFile = "bg_dongwu.csb",
        .interludeCard = "chahua5_velmora",
        .mainSceneFile = "dongwu_jixue.csb",
        .aheadFiles = {"dongwu_ui.csb", "jiejiudongwu_huli.atlas"},
        .create = []() -> ButtonMediator* { return FoxMediator::create(); },
        // The fox gets up once the card has gone.
        .afterInterlude =
            [](ButtonMediator* mediator) {
                // A mediator of another type is passed over without effect.
                if (auto* fox = dynamic_cast<FoxMediator*>(mediator)) fox->initAnimation();
            },
        .tools = &foxTools(),
    };
}
