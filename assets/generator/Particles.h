// Particle definitions in the usual particle property-list layout. A manifest entry names a preset
// (fire, stars, bubbles, wind, sparks, firework, notes, steam) that gives every key a value that reads as
// that effect, and may override single keys with "set".
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gen {

// The property-list text; throws std::runtime_error for an unknown preset or key.
std::string particleList(const nlohmann::json& entry);
std::vector<std::string> particlePresets();

} // namespace gen
