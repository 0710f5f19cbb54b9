/*
 * Loads a scene file and fits its root to the current window in a fixed order: size, scale, then
 * position. The position is worked out from the scale already set on the root, so the steps cannot
 * be swapped. The window is measured once per load, so a later resize does not move a root already
 * placed.
 */
#include "game/services/GameReaderManager.h"

#include "engine/director/Director.h"
#include "game/services/WindowScales.h"
#include "game/services/GameReader.h"

namespace {

void applyScaleMode(ve::Node* root, int scaleMode) {
    switch (scaleMode) {
    case 0: root->setScale(window_scales::small()); break;
    case 1: root->setScale(window_scales::big()); break;
    case 2: root->setScale(window_scales::width()); break;
    case 3: root->setScale(window_scales::height()); break;
    case 4: root->setScale(window_scales::width(), window_scales::height()); break;
    default: break;
    }
}

void applyAnchor(ve::Node* root, const std::string& anchor) {
    using M = GameReaderManager;
    const ve::Size win = ve::Director::getInstance()->getWinSize();
    const float w = win.width, h = win.height;
    const float sx = root->getScaleX(), sy = root->getScaleY();
    if (anchor == "center") {
        root->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
        root->setPosition(w * 0.5f, h * 0.5f);
    } else if (anchor == "bottom") {
        root->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
        // Half the scaled canvas height puts the canvas's lower edge on the window's: at scale 1
        // the centre lies at y 512, however tall the window is.
        root->setPosition(w * 0.5f, sy * (M::CANVAS_HEIGHT * 0.5f));
    } else if (anchor == "bottom_left") {
        root->setPosition(0, 0);
    } else if (anchor == "bottom_right") {
        // The corner and side anchors keep the loaded anchor point and treat the position as the
        // root's lower left corner. In a window 1536 wide at scale 1, x is 768 and the right edges
        // meet.
        root->setPosition(w - sx * M::CANVAS_WIDTH, 0);
    } else if (anchor == "right_center") {
        root->setPosition(w - sx * M::CANVAS_WIDTH, (h - sy * M::CANVAS_HEIGHT) * 0.5f);
    } else if (anchor == "left_center") {
        root->setPosition(0, (h - sy * M::CANVAS_HEIGHT) * 0.5f);
    }
}

} // namespace

ve::Node* GameReaderManager::getNodeReaderFile(const std::string& file, const std::string& anchor, int scaleMode) {
    ve::Node* root = GameReader::getNodeFile(file);
    if (root == nullptr) return nullptr;
    // The anchors below mean the canvas's centre and edges, so the root must span the canvas.
    if (root->getContentSize() == ve::Size::ZERO) root->setContentSize(ve::Size(CANVAS_WIDTH, CANVAS_HEIGHT));
    applyScaleMode(root, scaleMode);
    applyAnchor(root, anchor);
    return root;
}

ve::Node* GameReaderManager::getNodeFromParent(ve::Node* parent, const std::string& name) {
    return parent == nullptr ? nullptr : parent->getChildByName(name);
}

ve::Sprite* GameReaderManager::getSpriteFromParent(ve::Node* parent, const std::string& name) {
    // A missing child and a child of another type both come out as null.
    return dynamic_cast<ve::Sprite*>(getNodeFromParent(parent, name));
}
