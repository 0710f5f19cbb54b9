#include "game/rooms/example/ExampleRoom.h"

#include "engine/input/Touch.h"
#include "engine/scene/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/GuideArrow.h"

ExampleRoom* ExampleRoom::running = nullptr;

namespace {

// The room's pictures are made in code (no files of the pack), kept in the texture cache by these keys.
const char* const kBrushPicture = "yangli:shuazi";
const char* const kStainPicture = "yangli:wuzi";
const char* const kSpongePicture = "yangli:haimian";

// A picture of one colour, made once and kept in the texture cache under `name`.
void solidPicture(const char* name, int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    if (ve::TextureCache::getInstance().getTextureForKey(name)) return;
    ve::Image image;
    image.initWithColor(w, h, r, g, b, 255);
    ve::TextureCache::getInstance().addImage(&image, name);
}

ve::Vec2 scaled(float x, float y) {
    return {x * GameOther::getWindwoWidthScale(), y * GameOther::getWindwoHeightScale()};
}

} // namespace

ExampleRoom::~ExampleRoom() {
    if (running == this) running = nullptr;
}

void ExampleRoom::resetClassState() { running = nullptr; }

// On stage: the room builds its content (onRun), then the framework opens the tray and listens.
void ExampleRoom::onEnter() {
    running = this;
    onRun();
    ButtonMediator::onEnter();
}

void ExampleRoom::onExit() {
    if (running == this) running = nullptr;
    ButtonMediator::onExit();
}

void ExampleRoom::onRun() {
    if (getReaderUINode()) return;
    buildTray();
    buildStain();
}

// The tray as the rooms' tray scene files have it: reader UI node, "page", a page, each tool with its
// shadow ("_" + its name) beneath it.
void ExampleRoom::buildTray() {
    solidPicture(kBrushPicture, 60, 120, 120, 80, 40);
    solidPicture(kSpongePicture, 80, 60, 230, 210, 60);
    ve::Node* ui = ve::Node::create();
    ve::Node* pages = ve::Node::create();
    pages->setName("page");
    ve::Node* page = ve::Node::create();
    const struct {
        const char* name;
        const char* picture;
        float x, y;
    } tools[] = {{"shuazi_yangli", kBrushPicture, BRUSH_X, BRUSH_Y}, {"haimian_yangli", kSpongePicture, SPONGE_X, SPONGE_Y}};
    for (const auto& tool : tools) {
        for (const std::string& name : {"_" + std::string(tool.name), std::string(tool.name)}) {
            ve::Sprite* sprite = ve::Sprite::create(tool.picture);
            if (!sprite) continue;
            sprite->setName(name);
            sprite->setScale(GameOther::getWindowSmallScale());
            sprite->setPosition(scaled(tool.x, tool.y));
            if (name[0] == '_') sprite->setOpacity(80);
            page->addChild(sprite);
        }
    }
    pages->addChild(page);
    ui->addChild(pages);
    addChild(ui, 1);
    setReaderUINode(ui);
}

void ExampleRoom::buildStain() {
    solidPicture(kStainPicture, 160, 100, 90, 110, 60);
    ve::Sprite* stain = ve::Sprite::create(kStainPicture);
    if (!stain) return;
    stain->setName("wuzi_yangli");
    stain->setScale(GameOther::getWindowSmallScale());
    stain->setPosition(scaled(STAIN_X, STAIN_Y));
    addChild(stain);
    _stain = stain;
    guide_arrow::add(this, scaled(STAIN_X - 120, STAIN_Y), GameOther::getWindowSmallScale());
}

// A tool let go over the stain cleans it; anywhere else it flies home (the framework's default).
void ExampleRoom::onVirtualDropEnd(ve::Touch* touch) {
    if (_isCleaned || !_stain || !GameOther::getIsClickNode(_stain, touch->getLocation())) return;
    _isCleaned = true;
    _stain->setVisible(false);
    removeChildByTag(guide_arrow::TAG);
    yanhuaParticleEffect(this, _stain->getPosition());
}

void ExampleRoom::onVirtualEnd(ve::Touch*, const std::string&) { ++_taps; }
