// Closes the gap between the 768 x 1024 reference canvas the scene files are laid out on and the window
// the game runs in: loads a scene file, scales its root by a scale mode and places it by a named anchor.
// Also the two by-name lookups among a node's direct children. The result is never added to a parent.
#pragma once
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class GameReaderManager {
public:
    GameReaderManager() = delete;

    // Scale modes: 0 fit inside the window, 1 cover it, 2 fit its width, 3 fit its height, 4 stretch;
    // any other value leaves the root unscaled. Anchors: "center", "bottom", "bottom_left",
    // "bottom_right", "right_center", "left_center" (case-sensitive); any other text leaves the root
    // where the loader put it. A root authored without a size is given the reference canvas's size.
    // None when the file cannot be loaded.
    static ve::Node* getNodeReaderFile(const std::string& file, const std::string& anchor, int scaleMode);
    // The first direct child of that name, or none.
    static ve::Node* getNodeFromParent(ve::Node* parent, const std::string& name);
    // The first direct child of that name if it is a sprite, otherwise none.
    static ve::Sprite* getSpriteFromParent(ve::Node* parent, const std::string& name);

    static constexpr float CANVAS_WIDTH = 768, CANVAS_HEIGHT = 1024;
};
