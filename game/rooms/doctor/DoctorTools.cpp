// The doctor room's tools as the framework handles them (the rows' meaning: ToolTable.h).
#include "game/rooms/doctor/DoctorRoomRecord.h"

#include "engine/scene/Sprite.h"

const ToolTable& doctorTools() {
    static const ToolTable table = {
        // The spoon is carried with its medicine in it.
        {.match = NameMatch::Is,
         .name = "shaozidonghua1_liliaoshi",
         .picture = "shaozidonghua1_liliaoshi.png",
         .dressIcon =
             [](ve::Sprite* icon) {
                 if (ve::Sprite* medicine = ve::Sprite::create("yaoshui2_liliaoshi.png")) {
                     const ve::Size size = icon->getContentSize();
                     medicine->setPosition(0.2f * size.width, 0.29f * size.height);
                     icon->addChild(medicine);
                 }
             }},
        {.name = "shaozidonghua1_liliaoshi", .grab = GrabOffset{.xw = 0.4f}},
        // The pillow: lifted from under the finger, flown home to its tray below the tool.
        {.match = NameMatch::Is, .name = "zhentou_liaolishi", .picture = "zhentoudonghua1_liaolishi.png", .homeDrop = 380},
        {.name = "zhentou_liaolishi", .grab = GrabOffset{.yh = 0.45f}, .lift = Lift::FromHeld},
        {.name = "tiwenji_liliaoshi", .grab = GrabOffset{.x0 = 80, .y0 = -60}, .carryAngle = 45},
        {.name = "yasheban_liliaoshi", .grab = GrabOffset{.xw = 0.4f, .yw = -0.3f}, .carryAngle = 45},
        {.name = "guasheban_liliaoshi", .grab = GrabOffset{.xw = 0.4f, .yw = -0.3f}, .carryAngle = 45},
        {.name = "zhentoudonghua1_liaolishi", .grab = GrabOffset{.xw = 0.5f, .yw = -0.95f}},
        // The tissue box lies among the room's tools (DoctorRouting claims it); a slide on it never
        // scrolls the tray and a tap does nothing.
        {.match = NameMatch::Is, .name = "zhijinhe_liliaoshi", .picture = "zhijin_liliaoshi.png",
         .grab = GrabOffset{.xw = -0.25f, .yw = 0.5f}},
        {.name = "zhijinhe_liliaoshi", .holdsTray = true, .ignoresTap = true},
        {.match = NameMatch::Is, .name = "penji_liliaoshi", .grab = GrabOffset{}, .unflipsIcon = true},
        {.name = "yaoshui_liliaoshi", .whitenedAndClaimed = true, .neverPulled = true, .keepsShadowAtEnd = true},
        // The trays the pillow and the bandages lie on.
        {.match = NameMatch::StartsWith, .name = "zhentoupan_liaolishi", .passesThrough = true},
        {.match = NameMatch::StartsWith, .name = "bingdaipan_liliaoshi", .passesThrough = true},
        // The thermometer's cap hands the touch to the thermometer.
        {.name = "tiwenji_gai_liliaoshi", .claimsSibling = "tiwenji_liliaoshi"},
    };
    return table;
}
