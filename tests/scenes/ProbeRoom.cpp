/*
 * Builds a solid one-page tray in code and hands it to the mediator as its reader UI node.
 * Entering runs onRun before the base's onEnter, which therefore finds the tray in place. Touches
 * are counted, then passed on to the base unchanged.
 */
#include "ProbeRoom.h"

#include <string>

#include "engine/scene/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

namespace scenes {

void ProbeRoom::onEnter() {
    onRun();
    ButtonMediator::onEnter();
}

void ProbeRoom::onRun() {
    ++runs;
    const std::string picture = "probe_tray.png";
    if (!ve::TextureCache::getInstance().getTextureForKey(picture)) {
        ve::Image image;
        image.initWithColor(int(TRAY_SIDE), int(TRAY_SIDE), TRAY_RGB[0], TRAY_RGB[1], TRAY_RGB[2], 255);
        ve::TextureCache::getInstance().addImage(&image, picture);
    }
    // A repeated run still counts in runs but must not add a second tray.
    if (tray) return;
    // A one-page tray as the rooms' tray scene files have it: reader UI node, "page", the page, a tool.
    ve::Node* ui = ve::Node::create();
    ve::Node* pages = ve::Node::create();
    pages->setName("page");
    ve::Node* page = ve::Node::create();
    ve::Sprite* sprite = ve::Sprite::create(picture);
    sprite->setName("probe_tool");
    sprite->setPosition(TRAY_X, TRAY_Y);
    page->addChild(sprite);
    pages->addChild(page);
    ui->addChild(pages);
    addChild(ui);
    setReaderUINode(ui);
    tray = ui;
}

bool ProbeRoom::onTouchBegan(ve::Touch* touch, ve::Event* event) {
    ++touchesOffered;
    return ButtonMediator::onTouchBegan(touch, event);
}

} // namespace scenes
