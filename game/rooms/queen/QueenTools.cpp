// The salon's tools as the framework handles them (the rows' meaning: ToolTable.h).
#include "game/rooms/queen/QueenRoomRecord.h"

const ToolTable& queenTools() {
    static const ToolTable table = {
        // The comb: set straight, then tool and icon turned to the angle it is carried at.
        {.match = NameMatch::Is, .name = "shuzi_wanghou_dressup", .straightensTool = true},
        {.name = "shuzi_wanghou_dressup", .grab = GrabOffset{.xw = 0.5f, .yw = -0.5f}, .carryAngle = -35, .turnsTool = -35},
        {.name = "baoshi", .grab = GrabOffset{.xw = 0.5f, .yw = -0.5f}},
        {.name = "dingxing_wanghou_dressup", .grab = GrabOffset{}},
        // The second comb is carried as a picture of the first.
        {.match = NameMatch::Is, .name = "shuzi2_wanghou_dressup", .picture = "shuzi_wanghou_dressup.png",
         .grab = GrabOffset{.xw = 0.6f, .yw = -0.4f}},
        {.name = "shuzi2_wanghou_dressup", .carryAngle = -35, .keepsShadowAtEnd = true},
        // The boxes that open the rack.
        {.name = "earringbox_wanghou_dressup", .whitenedAndClaimed = true, .neverPulled = true, .keepsShadowAtEnd = true},
        {.name = "wangguanbox_wanghou_dressup", .whitenedAndClaimed = true, .neverPulled = true, .keepsShadowAtEnd = true},
        // The dressing table behind the tray takes a touch nothing else took.
        {.match = NameMatch::Is, .name = "zhuomian_wanghou_dressup", .claimedWhenMissed = true, .neverPulled = true,
         .neverHops = true, .noShadow = true},
    };
    return table;
}
