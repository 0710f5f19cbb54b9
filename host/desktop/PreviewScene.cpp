#include "host/desktop/PreviewScene.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/scene/SceneFileReader.h"

namespace {
// Scene files are laid out on this canvas; a root that states no size spans it.
constexpr float CANVAS_WIDTH = 768, CANVAS_HEIGHT = 1024;
} // namespace

ve::Scene* createPreviewScene(const std::string& name) {
    ve::Node* root = ve::SceneFileReader::createNode(name);
    if (root == nullptr) return nullptr;
    ve::Size size = root->getContentSize();
    // The fallback is also written to the root, so its own size agrees with the one used for the
    // scale.
    if (size.width <= 0 || size.height <= 0) {
        size = ve::Size(CANVAS_WIDTH, CANVAS_HEIGHT);
        root->setContentSize(size);
    }
    const ve::Size win = ve::Director::getInstance()->getWinSize();
    root->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
    root->setPosition(win.width / 2, win.height / 2);
    // The smaller ratio makes both sides fit: 768x1024 in a 640x960 window gives min(0.833,
    // 0.9375) = 0.833.
    root->setScale(std::min(win.width / size.width, win.height / size.height));
    ve::Scene* scene = ve::Scene::create();
    scene->addChild(root);
    return scene;
}
