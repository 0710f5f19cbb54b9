// The instrument room's tools as the framework handles them (the rows' meaning: ToolTable.h).
#include "game/rooms/music/MusicRoomRecord.h"

const ToolTable& musicTools() {
    static const ToolTable table = {
        {.match = NameMatch::Is, .name = "xian_yueqi", .picture = "xian_naqi_yueqi.png"},
        {.match = NameMatch::Is, .name = "jiaoshui1_yueqi", .picture = "jiaoshui2_1_yueqi.png"},
        {.name = "chuizi_yueqi", .grab = GrabOffset{}},
        {.match = NameMatch::Is, .name = "jiaota_yueqi", .grab = GrabOffset{.xw = 0.2f, .yw = -0.3f}},
        {.name = "jiaota_yueqi", .carryAngle = 90},
        {.name = "gu_yueqi", .carryAngle = -45},
        {.name = "jiaoshui1_yueqi", .carryAngle = -45},
        // The board the instruments stand on holds no tools.
        {.name = "tuopan_yueqi", .groupSkipped = true},
    };
    return table;
}
