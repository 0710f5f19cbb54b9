/*
 * Builds a tray of three pages in code on the first entry and hands it to the button mediator as
 * its reader UI node, so that the framework's touch routing works on it. init registers the object
 * as its own room hooks, and the drop callbacks count what the routing reports.
 */
#include "soak/PagedRoom.h"

#include <string>

#include "engine/scene/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "game/app/RoomTable.h"
#include "support/RoomProbe.h"

namespace soak {

bool PagedRoom::init() {
    if (!ButtonMediator::init()) return false;
    setRoomHooks(this);
    return true;
}

void PagedRoom::onEnter() {
    if (!pages) build();
    ButtonMediator::onEnter();
}

void PagedRoom::onVirtualDropBegin(ve::Touch*) { ++dragsBegun; }
void PagedRoom::onVirtualDropEnd(ve::Touch*) { ++drops; }

void PagedRoom::build() {
    const std::string picture = "paged_room_tool.png";
    if (!ve::TextureCache::getInstance().getTextureForKey(picture)) {
        ve::Image image;
        image.initWithColor(80, 80, 200, 120, 40, 255);
        ve::TextureCache::getInstance().addImage(&image, picture);
    }
    ve::Node* ui = ve::Node::create();
    pages = ve::Node::create();
    pages->setName("page");
    for (int i = 0; i < 3; ++i) {
        ve::Node* page = ve::Node::create();
        // Page 1 comes into view when `pages` stands at x = -PAGE_WIDTH.
        page->setPosition(PAGE_WIDTH * float(i), 0);
        ve::Sprite* sprite = ve::Sprite::create(picture);
        sprite->setName("tool" + std::to_string(i));
        sprite->setPosition(384, 80);
        page->addChild(sprite);
        pages->addChild(page);
    }
    ui->addChild(pages);
    addChild(ui);
    setReaderUINode(ui);
}

// Valid once build has run, for pages 0 to 2; the tool is the page's single child.
ve::Node* PagedRoom::tool(int page) const { return pages->getChildren()[std::size_t(page)]->getChildren().front(); }

void PagedRoom::install(PagedRoom** running) {
    support::replaceRoomMediator(HOUSE, [running]() -> ButtonMediator* { return *running = PagedRoom::create(); });
}

} // namespace soak
