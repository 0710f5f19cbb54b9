// The fox room's tools as the framework handles them (the rows' meaning: ToolTable.h).
#include "game/rooms/fox/FoxRoomRecord.h"

#include "engine/scene/Sprite.h"

const ToolTable& foxTools() {
    static const ToolTable table = {
        // The scissors: a picture of their own, turned; lifted flat from a fixed place, and turned back
        // to that picture's angle on the way home.
        {.match = NameMatch::Is,
         .name = "jiandao_dongwu",
         .picture = "jiandaodonghua1_dongwu.png",
         .dressIcon = [](ve::Sprite* icon) { icon->setRotation(-96); }},
        {.name = "jiandao_dongwu", .grab = GrabOffset{.yw = -0.3f}, .carryAngle = -30, .lift = Lift::Flat,
         .liftFrom = ve::Vec2(225.5f, 207.5f), .homeAngle = -96},
        {.name = "tiaozhou_dongwu", .grab = GrabOffset{.xw = -0.2f, .yh = -0.04f}, .lift = Lift::Flat},
        {.name = "dahuoshi2_dongwu", .grab = GrabOffset{.xw = 0.5f, .yh = -1}},
        {.match = NameMatch::Is, .name = "dahuoshi2_dongwu", .pickedUpAtOnce = true},
        {.match = NameMatch::Is, .name = "chuifengtong1_dongwu", .grab = GrabOffset{.xw = 0.3f, .yw = -0.3f}},
        {.name = "chuifengtong1_dongwu", .carryAngle = -21},
        // The milk bottle: a sheet frame with its shadow as a child, held where the last drag held it,
        // lifted to the finger itself; a touch on what it holds reaches behind it.
        {.match = NameMatch::Is, .name = "naiping", .copiesFrame = true, .shadowIsChild = true},
        {.name = "naiping", .keepsGrab = true, .lift = Lift::ToFinger, .childTouchPassesThrough = true},
        // A log: carried small; a snowy log stands for the log itself.
        {.match = NameMatch::Is, .name = "muchai_dongwu", .grab = GrabOffset{}},
        {.name = "muchai_dongwu", .carryAngle = -35, .lift = Lift::Shrunk, .ignoresTap = true},
        {.name = "_muchai_xue_dongwu", .claimsSibling = "muchai_dongwu", .ignoresTap = true},
        // The first fire stone and the tray reach behind; the powder and the kettle are boxes.
        {.name = "dahuoshi1_dongwu", .passesThrough = true},
        {.name = "tuopan_dongwu", .passesThrough = true},
        {.name = "naifen_dongwu", .whitenedAndClaimed = true, .neverPulled = true},
        {.name = "reshuihu_dongwu", .whitenedAndClaimed = true, .neverPulled = true},
    };
    return table;
}
