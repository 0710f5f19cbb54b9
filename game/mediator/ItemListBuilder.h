// Building a room's item list (the dress-up room's rack, the salon's crowns and earrings): a fresh
// list clears the game data's icon and lock lists and plays its sound; each item is an icon with a
// reference held for the strip, kept in the game data's icon list and told its room; the strip takes
// the references over when it is built. Part of the rooms' kit.
// The builder holds its icons' references safely: any it has not handed to a strip (no strip could be
// made, or the room gave up) are released when it goes.
// Deliberately absent: which items a list has, which are locked, and the scroll hint (the room's).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace ve {
class Node;
}
class ButtonMediator;
class GameListIconMediator;
class ListIconMediator;
class ListMediator;

class ItemListBuilder {
public:
    explicit ItemListBuilder(ButtonMediator* room);
    ~ItemListBuilder();
    ItemListBuilder(const ItemListBuilder&) = delete;
    ItemListBuilder& operator=(const ItemListBuilder&) = delete;

    // Item `k` showing `picture` (its sprite named after it; an empty icon when the picture is missing),
    // under the reward lock's overlay when `locked`, on `baseFile` (none when empty). None when no icon
    // could be made.
    GameListIconMediator* add(int k, const std::string& picture, bool locked, const std::string& baseFile);
    // A strip of the icons added so far, the size of `area`, not scrolling yet; it holds their
    // references from now on. None without an area or when no strip could be made.
    ListMediator* build(ve::Node* area, bool vertical, bool pullOut);

private:
    ButtonMediator* _room;
    std::vector<ListIconMediator*> _icons;
};
