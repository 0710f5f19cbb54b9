/*
 * Plays the dress-up room by touch and reads back what it shows and sounds like. Entering goes
 * from launch through the selection and past the card; after that each lookup starts at the room's
 * static instance and walks down to the node asked for, giving null when a link is missing, so
 * tests may also ask while the room is gone. Item taps scroll the strip first, and sounds come
 * from the recorded trace rather than from the room.
 */
#include "room_dressup/DressUpRoomFixture.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "game/app/GameScene.h"
#include "game/mediator/ListIconMediator.h"
#include "game/mediator/ListMediator.h"
#include "game/rooms/dressup/DressUpMediator.h"
#include "host/desktop/HostSettings.h"

namespace dressup {

// The host settings are applied after the launch but before the room is entered, so the room opens
// with them already in force.
void DressUpRoomTest::enterDressUp(const std::string& size, const std::string& hostSettings) {
    launchToSelection(size);
    if (!hostSettings.empty()) {
        std::string error;
        ASSERT_TRUE(applyHostSettingsText(hostSettings, error)) << error;
    }
    enterFromSelection();
}

// The house index must go from 4 to 1 before the card is closed. A failed assertion returns from
// this helper only.
void DressUpRoomTest::enterFromSelection() {
    ASSERT_EQ(GameScene::_houseIndex, 4);
    chooseArea(0);
    ASSERT_EQ(GameScene::_houseIndex, 1);
    ASSERT_NE(dressUp(), nullptr);
    closeCard();
}

DressUpMediator* DressUpRoomTest::dressUp() const { return DressUpMediator::dressupMediatorInstance; }

ve::Node* DressUpRoomTest::button(int category) const {
    DressUpMediator* r = dressUp();
    ve::Node* bar = r && r->getUINode() ? r->getUINode()->getChildByName("weidianji") : nullptr;
    return bar ? bar->getChildByName("button" + std::to_string(category + 1) + "_dressup") : nullptr;
}

ve::Node* DressUpRoomTest::girlPart(const std::string& name) const {
    ve::Node* girl = dressUp() ? dressUp()->getGirl() : nullptr;
    return girl ? girl->getChildByName(name) : nullptr;
}

std::string DressUpRoomTest::pictureOf(const ve::Node* node) {
    auto* sprite = dynamic_cast<const ve::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getFileName() : std::string();
}

ListMediator* DressUpRoomTest::list() const { return dressUp() ? dressUp()->getList() : nullptr; }

// Null also marks the end of the list, which the loops over items rely on.
ListIconMediator* DressUpRoomTest::item(int k) const { return list() ? list()->itemAt(k) : nullptr; }

namespace {

// A cell scrolled out of view keeps its item until it is used again, off the strip.
bool onStrip(const ListIconMediator* icon) { return icon->getParent() && icon->getParent()->getParent(); }

} // namespace

// Gives up after 20 drags, so an item that cannot be reached fails the test instead of hanging it.
void DressUpRoomTest::tapItem(int k) {
    ListIconMediator* icon = item(k);
    ASSERT_NE(icon, nullptr) << "no item " << k;
    const ve::Rect area = worldBox(dressUp()->getListArea());
    for (int tries = 0; tries < 20; ++tries) {
        // The item layer's own box starts at its position; its picture is what is drawn on the cell.
        const bool shown = onStrip(icon) && icon->getPicture();
        const ve::Rect box = shown ? worldBox(icon->getPicture()) : ve::Rect();
        if (shown && box.getMinY() >= area.getMinY() - 1 && box.getMaxY() <= area.getMaxY() + 1) {
            tap(centreOf(icon->getPicture()));
            return;
        }
        // Lower items come up when the finger pushes the strip up.
        bool below = shown && box.getMinY() < area.getMinY();
        if (!shown) {
            // An item off the strip has no usable position, so its number is compared with the
            // last one on the strip. With items 2 to 5 there, item 8 lies below and item 0 above.
            for (int i = 0; ListIconMediator* other = item(i); ++i)
                if (onStrip(other)) below = i < k;
        }
        // The drag is centred on the list area and covers 240 units in 12 moves of 20.
        const ve::Vec2 from(area.getMidX(), area.getMidY() + (below ? -120.0f : 120.0f));
        const ve::Vec2 to(from.x, from.y + (below ? 240.0f : -240.0f));
        down(from);
        for (int i = 1; i <= 12; ++i) {
            frames(1);
            move(from + (to - from) * (float(i) / 12));
        }
        // Held still before lifting, so the strip stops where the finger left it.
        runFor(0.2);
        up(to);
        runFor(0.5);
    }
    FAIL() << "item " << k << " could not be brought into view";
}

void DressUpRoomTest::openCategory(int category) {
    tapNode(button(category));
    // The rack's 0.2 s slide and the long lists' 0.52 s hint.
    runFor(0.6);
}

void DressUpRoomTest::tapOutside() {
    const ve::Size w = window();
    tap(ve::Vec2(w.width * 0.39f, w.height * 0.06f));
}

std::vector<Sound> DressUpRoomTest::soundsSince(double since) const {
    std::vector<Sound> sounds;
    for (const auto& event : events("audio", "op", "playEffect")) {
        const double t = event.value("t", 0.0);
        // The small slack keeps a sound that started exactly at the given time from being lost to
        // rounding.
        if (t >= since - 1e-6) sounds.push_back({t, event.value("file", "")});
    }
    return sounds;
}

// Keeps the trace's order and its repeats, so a test can compare the whole sequence.
std::vector<std::string> DressUpRoomTest::soundFilesSince(double since) const {
    std::vector<std::string> files;
    for (const Sound& s : soundsSince(since)) files.push_back(s.file);
    return files;
}

} // namespace dressup
