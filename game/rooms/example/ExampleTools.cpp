// The example room's tools as the framework handles them (the rows' meaning: ToolTable.h). A tool no
// row names is still handled: copied as its icon, held at the default offset, carried straight.
#include "game/rooms/example/ExampleRoomRecord.h"

const ToolTable& exampleTools() {
    static const ToolTable table = {
        // The brush is held by its handle, half its width across and down, and carried tilted.
        {.name = "shuazi_yangli", .grab = GrabOffset{.xw = 0.5f, .yw = -0.5f}, .carryAngle = -30},
        // The sponge is held by its middle and carried straight; a tap on it does nothing.
        {.name = "haimian_yangli", .grab = GrabOffset{.xw = 0.5f, .yh = -0.5f}, .ignoresTap = true},
    };
    return table;
}
