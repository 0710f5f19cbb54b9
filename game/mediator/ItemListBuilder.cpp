/*
 * Gathers icons one at a time and turns them into a strip. Constructing the builder empties the
 * shared lists, each successful add then puts its icon on one of them, and build passes the
 * gathered icons on. Because build empties the builder, a second call would get none of them.
 */
#include "game/mediator/ItemListBuilder.h"

#include "engine/scene/Sprite.h"
#include "game/mediator/ButtonMediator.h"
#include "game/mediator/GameListIconMediator.h"
#include "game/mediator/ListMediator.h"
#include "game/services/GameData.h"
#include "game/services/GameSoundManager.h"

ItemListBuilder::ItemListBuilder(ButtonMediator* room) : _room(room) {
    GameData* data = GameData::getInstance();
    data->listIconVector.clear();
    data->listLockVector.clear();
    GameSoundManager::getInstance()->playEffect("jump.mp3");
}

ItemListBuilder::~ItemListBuilder() {
    for (ListIconMediator* icon : _icons) icon->release();
}

GameListIconMediator* ItemListBuilder::add(int k, const std::string& picture, bool locked, const std::string& baseFile) {
    ve::Sprite* sprite = ve::Sprite::create(picture);
    if (sprite) sprite->setName(picture);
    GameListIconMediator* icon =
        GameListIconMediator::initSprite(k, sprite, locked ? ListIconMediator::LOCK_FILE : "", "", baseFile);
    if (!icon) return nullptr;
    _icons.push_back(icon);
    GameData::getInstance()->listIconVector.pushBack(icon);
    icon->setparentNode(_room);
    return icon;
}

ListMediator* ItemListBuilder::build(ve::Node* area, bool vertical, bool pullOut) {
    ListMediator* list = area ? ListMediator::create() : nullptr;
    if (!list) return nullptr;
    list->setListView(_icons, vertical, area->getContentSize(), pullOut);
    // The strip now releases these references; kept here, the destructor would release them a
    // second time.
    _icons.clear();
    // setListView switches scrolling on, so this has to follow it.
    if (ListTableView* table = list->getTableView()) table->setIsScrolling(false);
    return list;
}
