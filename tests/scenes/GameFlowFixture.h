// Shared by the scenario tests: the real game from the built asset pack, played in this process through
// a host session with recording audio and host back ends and a trace file, with helpers that touch
// nodes where they are drawn and walk the usual way from launch to a room.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Geometry.h"
#include "engine/host/RecordingHostBridge.h"
#include "game/mediator/ButtonMediator.h"
#include "host/desktop/HostSession.h"

namespace ve {
class Node;
class Scene;
}
class GameScene;

namespace scenes {

// A room that counts the touches it is offered and shows a solid tray, so a test can see whether
// touches reach the room and whether the tray is in a picture.
class ProbeRoom : public ButtonMediator {
public:
    VE_CREATE_FUNC(ProbeRoom)
    void onEnter() override;
    void onRun() override;
    bool onTouchBegan(ve::Touch* touch, ve::Event* event) override;

    int touchesOffered = 0;
    int runs = 0;
    ve::Node* tray = nullptr;

    // Where the tray is drawn (window points) and its colour.
    static constexpr float TRAY_X = 384, TRAY_Y = 80, TRAY_SIDE = 120;
    static constexpr unsigned char TRAY_RGB[3] = {255, 0, 255};
};

class GameFlowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string& name) const { return (_dir / name).string(); }

    // Starts the game in a window of the given size; the trace goes to path("trace").
    void launch(const std::string& size = "768x1024");
    double now() const { return _session->time(); }
    void runUntil(double t);
    void runFor(double seconds) { runUntil(now() + seconds); }

    void down(const ve::Vec2& p);
    void up(const ve::Vec2& p);
    void cancel(const ve::Vec2& p);
    void tap(const ve::Vec2& p) { down(p), up(p); }
    // Taps the centre of a node's content box as drawn; fails the test for none.
    void tapNode(ve::Node* node);
    void backKey() { _session->backKey(); }

    ve::Scene* runningScene() const;
    std::string runningLayerClass() const;
    GameScene* game() const;
    // First node of that name anywhere in the running scene, or none.
    ve::Node* find(const std::string& name) const;
    static ve::Vec2 centreOf(ve::Node* node);

    // Launch, wait for the start button to be fully grown, press it and wait for the selection.
    void launchToSelection(const std::string& size = "768x1024");
    // Taps the selection's area and waits until the room is built.
    void chooseArea(int area);
    // Taps the interlude card's close button and waits until the card has gone.
    void closeCard();
    // Opens the menu with its toggle and waits for the buttons to fan out.
    void openMenu();

    std::vector<nlohmann::json> trace() const;
    std::vector<nlohmann::json> events(const std::string& ev, const std::string& field = {},
                                       const std::string& value = {}) const;
    // The houses of the trace's room events, in order.
    std::vector<int> roomsBuilt() const;
    int effectCount(const std::string& file) const;

    ve::RecordingAudioEngine audio;
    ve::RecordingHostBridge host;
    // A folder searched before the built pack when set before launch.
    std::string assetFolder;

    static constexpr float FRAME = 1.0f / 60;
    // The start button is fully grown 0.1 + 1.5 + 1 s after the title appears at 1.5 s.
    static constexpr double BUTTON_READY = 4.1;

private:
    std::filesystem::path _dir;
    std::unique_ptr<HostSession> _session;
};

} // namespace scenes
