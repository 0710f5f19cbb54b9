// Looking a tool up in the running room's table and the framework's own; and that own table.
#include "game/mediator/ToolTable.h"

bool ToolRule::matches(const std::string& tool) const {
    switch (match) {
    case NameMatch::Is: return tool == name;
    case NameMatch::Contains: return tool.find(name) != std::string::npos;
    case NameMatch::StartsWith: return tool.rfind(name, 0) == 0;
    }
    return false;
}

// Names the framework has always handled that no room of this game uses (the tools of rooms it was
// written with before). They are kept so that a room built with such a tool behaves as it always did.
const ToolTable& frameworkTools() {
    static const ToolTable table = {
        {.match = NameMatch::Is, .name = "shower_mask", .picture = "_shower_mask.png"},
        {.match = NameMatch::Is, .name = "maojin1_1spa", .picture = "maojin1_2spa.png"},
        {.match = NameMatch::Is, .name = "lemon1_mask", .picture = "_lemon3_mask.png"},
        {.match = NameMatch::Is, .name = "lemon2_mask", .picture = "_lemon3_mask.png"},
        {.name = "xiufuye_spa", .grab = GrabOffset{.xw = 0.5f, .yw = -0.2f}, .hopsWith = {"gaizi1_1_spa", "gaizi1_2_spa"}},
        {.name = "jingyoubrush_spa", .grab = GrabOffset{.xw = 0.5f, .yw = -0.2f}},
        {.name = "browclipper3_mask", .carryAngle = -45},
        {.name = "acne_needle3_mask", .carryAngle = -45},
        {.name = "mianqian3_mask", .carryAngle = -45},
        {.match = NameMatch::Is, .name = "kuang_xguang_gongju", .endsWithoutFlight = true},
        {.match = NameMatch::Is, .name = "pingzi", .whitenedOnly = true, .neverPulled = true},
        // Boxes whose tap makes the tool beside them hop.
        {.name = "browbrushtong", .hopsNeighbour = true, .neverPulled = true, .keepsShadowAtEnd = true},
        {.name = "eye_shadow_box", .hopsNeighbour = true, .neverPulled = true, .keepsShadowAtEnd = true},
        {.name = "blush_box", .hopsNeighbour = true, .neverPulled = true, .keepsShadowAtEnd = true},
        {.name = "bottle1_mask", .hopsNeighbour = true, .neverPulled = true},
        {.name = "qiedougao3_mask", .hopsNeighbour = true, .neverPulled = true},
        {.name = "bottle2_mask", .hopsNeighbour = true, .neverPulled = true},
        {.name = "bottle5_mask", .hopsNeighbour = true, .neverPulled = true},
        {.name = "puffbox5_mask", .hopsNeighbour = true, .neverPulled = true},
        {.name = "jingyou_spa", .hopsNeighbour = true, .neverPulled = true},
        // Boxes that are whitened and claimed.
        {.name = "necklace_box_makeup", .whitenedAndClaimed = true, .neverPulled = true, .keepsShadowAtEnd = true},
        {.name = "eyebox_makeup", .whitenedAndClaimed = true, .neverPulled = true},
        {.match = NameMatch::Is, .name = "eyebox_makeup", .claimedWhenHandingRefused = true},
        {.name = "eyeliner_bottle", .neverPulled = true, .keepsShadowAtEnd = true},
        {.name = "eye_box", .neverPulled = true},
        // A lid: touches reach what lies behind it, taps do nothing.
        {.name = "gaizi1_2_spa", .passesThrough = true, .ignoresTap = true},
    };
    return table;
}

namespace tool_table {

const ToolRule* find(const ToolTable* room, const std::string& tool, bool (*gives)(const ToolRule&)) {
    for (const ToolTable* table : {room, &frameworkTools()}) {
        if (!table) continue;
        for (const ToolRule& rule : *table)
            if (gives(rule) && rule.matches(tool)) return &rule;
    }
    return nullptr;
}

bool any(const ToolTable* room, const std::string& tool, bool ToolRule::*flag) {
    for (const ToolTable* table : {room, &frameworkTools()}) {
        if (!table) continue;
        for (const ToolRule& rule : *table)
            if (rule.*flag && rule.matches(tool)) return true;
    }
    return false;
}

std::vector<const ToolRule*> withFlag(const ToolTable* room, bool ToolRule::*flag) {
    std::vector<const ToolRule*> rules;
    for (const ToolTable* table : {room, &frameworkTools()}) {
        if (!table) continue;
        for (const ToolRule& rule : *table)
            if (rule.*flag) rules.push_back(&rule);
    }
    return rules;
}

} // namespace tool_table
