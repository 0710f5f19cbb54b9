// The salon's numbered names, written as the patterns the scene files and pictures are made by
// ("shutou%d_%dwanghou_dressup", "%s_brows_wanghou_dressup"), so each name reads as it stands in the assets.
// Deliberately absent: any knowledge of which numbers exist (the assets decide).
#pragma once
#include <string>

namespace queen_names {

std::string format(const char* pattern, int a);
std::string format(const char* pattern, int a, int b);
std::string format(const char* pattern, const char* word);

} // namespace queen_names
