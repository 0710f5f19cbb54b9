// The dress-up room played as a child plays it, on the shared game harness: the real game from the
// generated pack, frames of 1/60 s, real touches where the nodes are drawn, and what the child would see
// (the girl's pictures, the rack, the list) and hear (the trace's sound effects with their times).
// Deliberately absent: any shortcut into the room's operations; every step goes through a touch.
#pragma once
#include <string>
#include <vector>

#include "support/GameTest.h"

namespace ve {
class Node;
}
class DressUpMediator;
class ListMediator;
class ListIconMediator;

namespace dressup {

// One sound effect the game started, and when.
struct Sound {
    double t = 0;
    std::string file;
};

class DressUpRoomTest : public support::GameTest {
protected:
    // Launch, the title's button, the selection's dress-up area, the card closed: the room as a child
    // first sees it, with the buttons still flying in. `hostSettings` is what the host's settings file
    // would say (the rewarded advertisement), or none.
    void enterDressUp(const std::string& size = "768x1024", const std::string& hostSettings = "");
    // From the selection (on screen) into the room, past the card.
    void enterFromSelection();

    DressUpMediator* dressUp() const;
    // The category button (0 hair, 1 dress, 2 necklace, 3 decoration).
    ve::Node* button(int category) const;
    ve::Node* girlPart(const std::string& name) const;
    // The picture a sprite shows ("" for none).
    static std::string pictureOf(const ve::Node* node);
    ListMediator* list() const;
    ListIconMediator* item(int k) const;
    // Scrolls the list with the finger until item k is wholly inside the list area, then taps it.
    void tapItem(int k);
    // Taps a category button and waits until the rack and the list's hint have settled.
    void openCategory(int category);
    // Taps a free spot (under the girl's feet, left of the rack) that is neither list, rack nor button.
    void tapOutside();

    // The sound effects the trace holds from time `since` on.
    std::vector<Sound> soundsSince(double since) const;
    std::vector<std::string> soundFilesSince(double since) const;
};

} // namespace dressup
