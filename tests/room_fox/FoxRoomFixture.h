// The fox room played in this process from the built asset pack: the headless game with recording
// audio and host back ends and a trace, the frame clock stepped at 1/60 s, and real touches delivered
// through the event dispatcher. Helpers walk from launch into the room, carry a finger along a path one
// frame per step, and bring the room to the start of each stage by playing the stages before it.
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
#include "host/desktop/HostSession.h"

namespace ve {
class Node;
class SkeletonAnimation;
}
class FoxMediator;
class GameScene;

namespace fox_room {

class FoxRoomTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // ---- the session ----
    void launch();
    double now() const { return _session->time(); }
    void frames(int count);
    void runFor(double seconds);
    // Steps frames until `done` answers true; fails the test when `limit` seconds pass first.
    bool runUntil(const std::function<bool()>& done, double limit, const std::string& what);

    // ---- touches (window points, origin bottom left) ----
    void down(const ve::Vec2& p, int finger = 0);
    void move(const ve::Vec2& p, int finger = 0);
    void up(const ve::Vec2& p, int finger = 0);
    void tap(const ve::Vec2& p);
    // Moves a finger that is down to `to` in `steps` moves, one frame apart.
    void slide(const ve::Vec2& from, const ve::Vec2& to, int steps = 8, int finger = 0);
    // Puts a finger on the tool and holds it still until the hold has picked it up.
    ve::Vec2 pickUp(ve::Node* tool);
    // Picks the tool up, carries it along `path` and lifts the finger at the last point.
    void dragTool(ve::Node* tool, const std::vector<ve::Vec2>& path);
    void backKey() { _session->backKey(); }
    // The application goes to the background for a while and comes back.
    void visitBackground(double seconds);

    // ---- where things are ----
    GameScene* game() const;
    FoxMediator* room() const;
    ve::SkeletonAnimation* fox() const;
    // The node of that name in the room's "dongwu_ui.csb" (a group's child), or none.
    ve::Node* ui(const std::string& name) const;
    // The snow patch of that name in the main scene, or none.
    ve::Node* snow(const std::string& name) const;
    ve::Node* findInScene(const std::string& name) const;
    static ve::Vec2 centreOf(const ve::Node* node);
    // The animation playing on a track of the fox, or "" for none.
    std::string track(int index) const;
    bool shown(const std::string& uiName) const;

    // ---- what was heard ----
    std::vector<nlohmann::json> trace() const;
    // The times of the trace's audio events of this operation and file.
    std::vector<double> audioTimes(const std::string& op, const std::string& file) const;
    // The state of the dryer's last loop (stopped when it never played).
    ve::RecordingAudioEngine::EffectState dryerSoundState() const;

    // ---- getting there ----
    // From launch through the title and the selection into the room, its card still up.
    void toTheCard();
    // Closes the card and waits until the broom has slid in.
    void pastTheCard();
    void enterRoom() {
        toTheCard();
        if (!HasFatalFailure()) pastTheCard();
    }
    // Through the menu to the photo panel, which it answers (none when it did not open).
    ve::Node* openPhotoPanel();
    void closePhotoPanel(ve::Node* panel);
    // Each plays its stage with real touches from its start to the next group's arrival.
    void sweepSnow();
    // Up to the fire group's arrival; with `waitForSlots`, also through the slots' blinking.
    void cutRopes(bool waitForSlots = true);
    void layLogs();
    void strikeStones();
    void dryFox();
    void pourBoth(bool waterFirst);
    void feedFox();

    // Patch centres in child order of the main scene, where the broom sweeps them.
    static const std::vector<ve::Vec2>& sweepPoints();
    // The finger point that puts the broom's sweeping edge on `patch`.
    static ve::Vec2 broomFingerFor(const ve::Vec2& patch);
    // Finger points where the scissors reach the rope, where the struck stone meets the other, and
    // where the bottle reaches the fox's head.
    static constexpr float CUT_X = 200, CUT_Y = 200;
    static constexpr float STRIKE_X = 470, STRIKE_Y = 50;
    static constexpr float FEED_X = 230, FEED_Y = 370;

    ve::RecordingAudioEngine audio;
    ve::RecordingHostBridge host;
    static constexpr float FRAME = 1.0f / 60;

private:
    std::filesystem::path _dir;
    std::unique_ptr<HostSession> _session;
};

} // namespace fox_room
