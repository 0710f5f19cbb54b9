// The dress-up room played as a child plays it: the real game from the generated pack in this process,
// frames of 1/60 s, real touches where the nodes are drawn, and what the child would see (the girl's
// pictures, the rack, the list) and hear (the trace's sound effects with their times).
// Deliberately absent: any shortcut into the room's operations; every step goes through a touch.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Geometry.h"
#include "engine/host/RecordingHostBridge.h"
#include "host/desktop/HostSession.h"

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

class DressUpRoomTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the game; `settings` is the JSON text of a host settings file, or none.
    void launch(const std::string& size = "768x1024", const std::string& settings = "");
    // Launch, the title's button, the selection's dress-up area, the card closed: the room as a child
    // first sees it, with the buttons still flying in.
    void enterRoom(const std::string& size = "768x1024", const std::string& settings = "");
    // From the selection (on screen) into the room, past the card.
    void enterFromSelection();

    double now() const { return _session->time(); }
    void runFor(double seconds);
    void down(const ve::Vec2& p);
    void move(const ve::Vec2& p);
    void up(const ve::Vec2& p);
    // Down, one frame, up.
    void tap(const ve::Vec2& p);
    void tapNode(ve::Node* node);
    void backKey() { _session->backKey(); }
    void background() { _session->enterBackground(); }
    void foreground() { _session->enterForeground(); }
    ve::Size window() const { return _session->windowSize(); }

    DressUpMediator* room() const;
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

    static ve::Rect worldBox(const ve::Node* node);
    static ve::Vec2 centreOf(const ve::Node* node);
    // Drawn: it and every ancestor visible.
    static bool isShown(const ve::Node* node);

    // The sound effects the trace holds from time `since` on.
    std::vector<Sound> soundsSince(double since) const;
    std::vector<std::string> soundFilesSince(double since) const;
    int hostCalls(const std::string& method) const;

    ve::RecordingAudioEngine audio;
    ve::RecordingHostBridge host;
    std::unique_ptr<HostSession> _session;

    static constexpr float FRAME = 1.0f / 60;

private:
    std::filesystem::path _dir;
};

} // namespace dressup
