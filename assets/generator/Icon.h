// The web app's home-screen icons, drawn from the title's own art: the title animation's skeleton in its
// resting pose (backdrop, sun, hearts, the girl and the fox; the title banner's lettering is left out, as the
// launcher writes the name under the icon), cut to a square around the characters and scaled down by area
// averaging so the small sizes stay smooth. The icons are files of the web site, not of the game's pack.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gen {

// The skeleton entry of the title animation among the manifest files' contents; throws when none has it.
const nlohmann::json& titleSkeleton(const std::vector<nlohmann::json>& manifests);
// Writes "icon-SIZE.png" into `dir` for each size; throws std::runtime_error when a file cannot be written.
void writeIcons(const nlohmann::json& skeleton, const std::vector<int>& sizes, const std::string& dir);

} // namespace gen
