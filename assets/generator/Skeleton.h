// Skeleton animations for the pack: the common JSON skeleton layout (bones, slots, a default skin of
// region attachments, animations with bone and slot timelines) plus a text atlas whose one page is a
// generated picture holding every attachment.
//
// Manifest entry: {"name", "bones": [BONE...], "animations": {NAME: ANIM}}
//   BONE  {"name", "parent" (default "root"), "at": [x, y], "rotation", "scale": [sx, sy], "length",
//          "draw": PICTURE (gives the bone a slot and region attachment of the same name),
//          "offset": [x, y] and "turn" (the attachment's place and angle on its bone),
//          "alts": [{"name", "draw", "offset"}] (more attachments for the slot), "hidden": true (starts empty)}
//   ANIM  {"duration", "bones": {BONE: {"rotate": [[t, deg]...], "translate": [[t, x, y]...],
//          "scale": [[t, sx, sy]...]}}, "slots": {SLOT: {"attachment": [[t, NAME or null]...],
//          "color": [[t, "rrggbbaa"]...]}}}
#pragma once
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Painter.h"

namespace gen {

struct SkeletonFiles {
    std::string jsonText, atlasText, pageFile;
    int pageWidth = 0, pageHeight = 0;
    std::vector<std::pair<PictureRecipe, std::pair<int, int>>> regions;  // picture, top-left on the page
    std::vector<std::string> animations, slots;
};

// Throws std::runtime_error with a readable message for a malformed entry.
SkeletonFiles buildSkeleton(const nlohmann::json& entry);

} // namespace gen
