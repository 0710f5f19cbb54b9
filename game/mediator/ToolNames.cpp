// Name lists of the tray's containers and special tools.
#include "game/mediator/ToolNames.h"

namespace tool_names {

// Sorts tools by searching their names for fixed fragments, so extra text before or after a
// fragment still matches. The rules are separate lists that overlap: each fragment of the two box
// lists is repeated in isNeverPulled, and a new box has to be entered in both places to keep that
// so.
bool contains(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

bool containsAny(const std::string& name, std::initializer_list<const char*> parts) {
    for (const char* part : parts)
        if (contains(name, part)) return true;
    return false;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the name is
// not scanned.
bool startsWith(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

bool isFirstKindBox(const std::string& name) {
    return containsAny(name, {"browbrushtong", "eye_shadow_box", "blush_box", "bottle1_mask", "qiedougao3_mask",
                              "bottle2_mask", "bottle5_mask", "puffbox5_mask", "jingyou_spa"});
}

bool isSecondKindBox(const std::string& name) {
    return containsAny(name, {"earringbox_wanghou_dressup", "necklace_box_makeup", "eyebox_makeup",
                              "yaoshui_liliaoshi", "wangguanbox_wanghou_dressup"});
}

bool isNeverPulled(const std::string& name) {
    // The one exact comparison: a longer name that merely contains this one is not caught by it.
    return name == "zhuomian_wanghou_dressup" ||
           containsAny(name, {"eye_shadow_box", "browbrushtong", "blush_box", "eyebox_makeup", "eyeliner_bottle",
                              "earringbox_wanghou_dressup", "necklace_box_makeup", "bottle1_mask",
                              "qiedougao3_mask", "bottle2_mask", "bottle5_mask", "puffbox5_mask", "eye_box",
                              "jingyou_spa", "naifen_dongwu", "reshuihu_dongwu", "wangguanbox_wanghou_dressup",
                              "yaoshui_liliaoshi"});
}

// Not simply the boxes: eyebox_makeup and the mask bottles are absent, while eyeliner_bottle and
// shuzi2_wanghou_dressup are listed without being boxes.
bool keepsShadowAtEnd(const std::string& name) {
    return containsAny(name, {"eyeliner_bottle", "shuzi2_wanghou_dressup", "earringbox_wanghou_dressup",
                              "necklace_box_makeup", "eye_shadow_box", "browbrushtong", "blush_box",
                              "yaoshui_liliaoshi", "wangguanbox_wanghou_dressup"});
}

} // namespace tool_names
