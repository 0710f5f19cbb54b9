/*
 * Builds the text of a particle definition in three layers: neutral values for the keys, then the
 * changes of one named preset, then the overrides of the manifest entry. The layers share one map
 * from key to JSON value, and each later layer overwrites the earlier one. Derived keys are added
 * at fixed points between those steps, so the order decides what an override can reach. The
 * finished map is written out as a property list, where the JSON type of each value picks its tag.
 */
#include "Particles.h"

#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace gen {

namespace {

using Settings = std::map<std::string, nlohmann::json>;

// Keys every list carries, with neutral values; the presets change what makes each effect its own.
Settings base() {
    // The map keeps its keys sorted, so the same settings give the same text on each run.
    Settings s;
    // These start at 0.0 rather than 0 because the JSON type decides the tag later: a double
    // becomes a real, an int becomes an integer. The list also serves as the set of names an
    // override may use, so a new key has to be added here first.
    for (const char* k :
         {"angle", "angleVariance", "speed", "speedVariance", "gravityx", "gravityy", "radialAcceleration",
          "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance", "startParticleSizeVariance",
          "finishParticleSizeVariance", "rotationStart", "rotationStartVariance", "rotationEnd", "rotationEndVariance",
          "sourcePositionx", "sourcePositiony", "sourcePositionVariancex", "sourcePositionVariancey", "maxRadius",
          "maxRadiusVariance", "minRadius", "minRadiusVariance", "rotatePerSecond", "rotatePerSecondVariance",
          "particleLifespanVariance", "startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue",
          "startColorVarianceAlpha", "finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue",
          "finishColorVarianceAlpha"})
        s[k] = 0.0;
    // An int on purpose, so it is written as an integer.
    s["maxParticles"] = 50;
    // Presets that keep this value have no emission time of their own; sparks, stars, firework and
    // notes replace it with a positive number of seconds.
    s["duration"] = -1.0;
    s["particleLifespan"] = 1.0;
    s["emitterType"] = 0;
    s["startParticleSize"] = 32.0;
    s["finishParticleSize"] = 16.0;
    for (const char* c : {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha", "finishColorRed",
                          "finishColorGreen", "finishColorBlue"})
        s[c] = 1.0;
    // Alpha ends at zero while the other colour channels start and end at one, so by default a
    // particle fades out without changing its hue.
    s["finishColorAlpha"] = 0.0;
    s["blendFuncSource"] = 770;
    s["blendFuncDestination"] = 1;
    // Steam is the one preset that keeps this picture; the others name their own.
    s["textureFileName"] = "particle_glow.png";
    return s;
}

// Takes the start colour and then the finish colour, both as red, green, blue, alpha from 0 to 1.
// Colour variances are left alone, so a preset sets those separately.
void colours(Settings& s, float r, float g, float b, float a, float fr, float fg, float fb, float fa) {
    s["startColorRed"] = r, s["startColorGreen"] = g, s["startColorBlue"] = b, s["startColorAlpha"] = a;
    s["finishColorRed"] = fr, s["finishColorGreen"] = fg, s["finishColorBlue"] = fb, s["finishColorAlpha"] = fa;
}

// Starts from the full neutral map and overwrites only what differs, so each branch returns a
// complete list. A new branch also needs its name in particlePresets.
Settings preset(const std::string& name) {
    Settings s = base();
    if (name == "fire") {  // a campfire: warm glows rising and shrinking
        s["maxParticles"] = 90, s["particleLifespan"] = 1.1, s["particleLifespanVariance"] = 0.3;
        // A variance spreads a value to both sides: angles here run from 78 to 102 degrees, a
        // narrow cone around straight up.
        s["angle"] = 90.0, s["angleVariance"] = 12.0, s["speed"] = 70.0, s["speedVariance"] = 20.0;
        s["sourcePositionVariancex"] = 28.0, s["sourcePositionVariancey"] = 6.0;
        s["startParticleSize"] = 56.0, s["startParticleSizeVariance"] = 14.0, s["finishParticleSize"] = 14.0;
        colours(s, 1.0, 0.55, 0.12, 0.9, 1.0, 0.15, 0.0, 0.0);
        // Only green varies, from 0.43 to 0.67, which moves single flames between red-orange and
        // yellow-orange.
        s["startColorVarianceGreen"] = 0.12;
        s["textureFileName"] = "particle_fire.png";
    } else if (name == "sparks") {  // a short shower of hot sparks
        s["maxParticles"] = 45, s["duration"] = 0.25, s["particleLifespan"] = 0.6, s["particleLifespanVariance"] = 0.2;
        s["angle"] = 90.0, s["angleVariance"] = 70.0, s["speed"] = 190.0, s["speedVariance"] = 60.0;
        // Negative gravity pulls the sparks back down after their fast start.
        s["gravityy"] = -420.0, s["startParticleSize"] = 14.0, s["startParticleSizeVariance"] = 5.0;
        s["finishParticleSize"] = 3.0;
        colours(s, 1.0, 0.9, 0.35, 1.0, 1.0, 0.35, 0.05, 0.0);
        s["textureFileName"] = "particle_spark.png";
    } else if (name == "stars") {  // a burst of coloured stars that falls softly
        s["maxParticles"] = 60, s["duration"] = 0.35, s["particleLifespan"] = 1.1, s["particleLifespanVariance"] = 0.3;
        // A variance of 180 around any angle covers the full circle, so the stars leave in all
        // directions.
        s["angle"] = 90.0, s["angleVariance"] = 180.0, s["speed"] = 200.0, s["speedVariance"] = 70.0;
        s["gravityy"] = -90.0, s["startParticleSize"] = 40.0, s["startParticleSizeVariance"] = 12.0;
        // The turn ends between 180 and 540 degrees while it starts at 0, so the stars spin at
        // different rates.
        s["finishParticleSize"] = 10.0, s["rotationEnd"] = 360.0, s["rotationEndVariance"] = 180.0;
        colours(s, 1.0, 0.85, 0.4, 1.0, 1.0, 0.6, 0.9, 0.0);
        s["startColorVarianceRed"] = 0.2, s["startColorVarianceGreen"] = 0.4, s["startColorVarianceBlue"] = 0.6;
        s["textureFileName"] = "particle_star.png";
    } else if (name == "firework") {  // a round burst of bright dots
        s["maxParticles"] = 80, s["duration"] = 0.12, s["particleLifespan"] = 1.3, s["particleLifespanVariance"] = 0.2;
        s["angle"] = 90.0, s["angleVariance"] = 180.0, s["speed"] = 250.0, s["speedVariance"] = 30.0;
        s["gravityy"] = -140.0, s["startParticleSize"] = 26.0, s["startParticleSizeVariance"] = 6.0;
        s["finishParticleSize"] = 6.0;
        colours(s, 0.9, 0.5, 0.9, 1.0, 1.0, 0.9, 0.3, 0.0);
        s["startColorVarianceRed"] = 0.3, s["startColorVarianceGreen"] = 0.5, s["startColorVarianceBlue"] = 0.3;
        s["textureFileName"] = "particle_star.png";
    } else if (name == "bubbles") {  // a fine mist of drops blown up and to the left
        s["maxParticles"] = 70, s["particleLifespan"] = 0.7, s["particleLifespanVariance"] = 0.2;
        // 150 degrees points left and up, since its cosine is negative and its sine positive.
        s["angle"] = 150.0, s["angleVariance"] = 14.0, s["speed"] = 220.0, s["speedVariance"] = 50.0;
        s["gravityy"] = -60.0, s["startParticleSize"] = 22.0, s["startParticleSizeVariance"] = 8.0;
        // Drops grow from about 22 to about 50 as they fade, which makes them look like spreading
        // mist.
        s["finishParticleSize"] = 50.0, s["finishParticleSizeVariance"] = 10.0;
        colours(s, 0.75, 0.92, 1.0, 0.85, 0.95, 1.0, 1.0, 0.0);
        s["blendFuncDestination"] = 771;
        s["textureFileName"] = "particle_bubble.png";
    } else if (name == "wind") {  // warm air streaming to the left
        s["maxParticles"] = 60, s["particleLifespan"] = 0.55, s["particleLifespanVariance"] = 0.15;
        s["angle"] = 170.0, s["angleVariance"] = 8.0, s["speed"] = 300.0, s["speedVariance"] = 60.0;
        s["sourcePositionVariancey"] = 8.0, s["startParticleSize"] = 18.0, s["startParticleSizeVariance"] = 6.0;
        s["finishParticleSize"] = 46.0;
        colours(s, 1.0, 0.95, 0.85, 0.7, 1.0, 0.85, 0.7, 0.0);
        s["blendFuncDestination"] = 771;
        s["textureFileName"] = "particle_wind.png";
    } else if (name == "notes") {  // music notes drifting up
        s["maxParticles"] = 24, s["duration"] = 5.0, s["particleLifespan"] = 2.4, s["particleLifespanVariance"] = 0.5;
        s["angle"] = 90.0, s["angleVariance"] = 35.0, s["speed"] = 70.0, s["speedVariance"] = 20.0;
        // The wide source area lets the notes appear apart from each other instead of streaming
        // from one point.
        s["sourcePositionVariancex"] = 110.0, s["sourcePositionVariancey"] = 40.0;
        s["startParticleSize"] = 46.0, s["startParticleSizeVariance"] = 10.0, s["finishParticleSize"] = 34.0;
        s["rotationStartVariance"] = 20.0, s["rotationEndVariance"] = 30.0;
        colours(s, 1.0, 0.5, 0.7, 1.0, 0.5, 0.6, 1.0, 0.0);
        s["startColorVarianceRed"] = 0.3, s["startColorVarianceGreen"] = 0.5, s["startColorVarianceBlue"] = 0.5;
        s["blendFuncDestination"] = 771;
        s["textureFileName"] = "particle_note.png";
    } else if (name == "steam") {  // rising steam
        s["maxParticles"] = 30, s["particleLifespan"] = 1.6, s["angle"] = 90.0, s["angleVariance"] = 10.0;
        s["speed"] = 40.0, s["startParticleSize"] = 30.0, s["finishParticleSize"] = 70.0;
        colours(s, 1.0, 1.0, 1.0, 0.5, 1.0, 1.0, 1.0, 0.0);
        s["blendFuncDestination"] = 771;
    } else {
        throw std::runtime_error("unknown particle preset \"" + name + "\"");
    }
    return s;
}

// The type stored in the JSON value picks the tag, not the key. An override of 70 for "speed" is
// therefore written as an integer, and 70.0 as a real. Null, arrays and objects make get<double>
// throw.
std::string plistValue(const nlohmann::json& v) {
    if (v.is_string()) return "<string>" + v.get<std::string>() + "</string>";
    if (v.is_number_integer()) return "<integer>" + std::to_string(v.get<long>()) + "</integer>";
    std::ostringstream out;
    // The stream drops trailing zeros, so 1.0 is written as 1 inside the real tag.
    out << "<real>" << v.get<double>() << "</real>";
    return out.str();
}

} // namespace

std::string particleList(const nlohmann::json& entry) {
    Settings s = preset(entry.at("preset").get<std::string>());
    // Emitting enough to keep the list full over one lifespan.
    const double life = std::max(0.05, s["particleLifespan"].get<double>());
    // Rounded to two decimals: fire has 90 particles over 1.1 seconds, 81.818..., stored as 81.82.
    // The rate comes from the preset's own values, and it is in the map before the overrides run,
    // so "set" may name emissionRate too.
    s["emissionRate"] = std::round(s["maxParticles"].get<double>() / life * 100.0) / 100.0;
    // A shorthand for the texture key; an entry that also gives textureFileName in "set" gets the
    // latter.
    if (entry.contains("texture")) s["textureFileName"] = entry.at("texture");
    if (entry.contains("set"))
        for (const auto& [key, value] : entry.at("set").items()) {
            // The check must come before the assignment, because operator[] would quietly create a
            // misspelled key and write it to the list.
            if (!s.count(key)) throw std::runtime_error("unknown particle key \"" + key + "\"");
            s[key] = value;
        }
    // Some readers spell the acceleration variances out in full; both spellings carry the same value.
    s["radialAccelerationVariance"] = s["radialAccelVariance"];
    // Copied after the overrides so that a changed variance reaches both spellings. The long names
    // are not in the map during the check above, so "set" accepts only the short ones.
    s["tangentialAccelerationVariance"] = s["tangentialAccelVariance"];

    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : s) out << "    <key>" << key << "</key>\n    " << plistValue(value) << "\n";
    out << "</dict>\n</plist>\n";
    return out.str();
}

// Has to list the same names as the branches of preset, which does not read this list.
std::vector<std::string> particlePresets() {
    return {"fire", "sparks", "stars", "firework", "bubbles", "wind", "notes", "steam"};
}

} // namespace gen
