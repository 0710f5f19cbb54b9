// Turns one picture description of the manifest into pixels: a named silhouette ("comb", "bottle",
// "backdrop", ...) in the picture's main and accent colours, then its short label. The silhouettes are
// simple on purpose: they only have to tell one object from another at a glance.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Canvas.h"

namespace gen {

struct PictureRecipe {
    std::string file;
    int width = 64, height = 64;
    std::string shape = "round";
    ve::Color4B color{200, 200, 200, 255};
    ve::Color4B accent{255, 255, 255, 255};
    std::string label;
    std::string labelAt = "center";  // center, top, bottom, below (under the picture's middle), none
    int labelScale = 0;              // 0: the largest of 2 or 3 that fits
    float angle = 0;                 // for shapes with a direction (arrow, hand), degrees
    nlohmann::json extra;            // shape-specific settings
    // A tool's working end (the bulb, teeth, tip, nozzle that does the work) and where the finger
    // holds it, in the picture's points from its lower-left corner, as the game's nodes measure.
    bool hasWorkingEnd = false;
    P2 workingEnd, grip;
    // When set, the shape is drawn at this size first and then turned and placed so that its own end
    // and grip (fractions of that size from its top-left corner, as the shapes draw) lie on the
    // working end and the grip.
    // The drawn end and grip may be laid elsewhere ("endAt", "gripAt") when the tool works as a whole.
    bool placed = false;
    int drawnWidth = 0, drawnHeight = 0;
    P2 drawnEnd, drawnGrip, endAt, gripAt;
};

// Reads the description (the "file" key is optional here; scene nodes give it from their picture).
PictureRecipe readPicture(const nlohmann::json& j);
void paint(Canvas& canvas, const PictureRecipe& recipe);
// The silhouettes the manifest may name.
std::vector<std::string> shapeNames();

} // namespace gen
