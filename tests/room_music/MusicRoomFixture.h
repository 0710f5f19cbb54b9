// The instrument repair room played in this process: the real game from the built asset pack, with
// recording audio and host back ends and a trace, frames of exactly 1/60 s, and fingers that press,
// drag and tap where the room's nodes are drawn. It walks from launch through the selection and the
// interlude card into the room, and knows the gestures that do each repair step, so a test can stop
// anywhere on the way and look at what a child would see and hear.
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
class MusicMediator;

namespace music_test {

// One sound the game asked for, with the simulated time it was asked at.
struct Heard {
    double t;
    std::string op;
    std::string file;
};

class MusicRoomTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void launch();
    double now() const { return _session->time(); }
    void runFor(double seconds);
    // Frames until `done` holds, at most `limit` seconds; fails the test with `what` when it never does.
    template <class F> bool runUntil(F done, double limit, const char* what) {
        const double end = now() + limit;
        while (!done()) {
            if (now() >= end) {
                ADD_FAILURE() << "waited " << limit << " s for " << what;
                return false;
            }
            runFor(1.0 / 60);
        }
        return true;
    }

    void down(const ve::Vec2& p);
    void move(const ve::Vec2& p);
    void up(const ve::Vec2& p);
    void tap(const ve::Vec2& p);
    // Down at `from`, moves one frame apart to `to`; the finger stays down.
    void press(const ve::Vec2& from, const ve::Vec2& to, int steps = 20);
    // Moves of the finger already down, one frame apart.
    void slide(const ve::Vec2& from, const ve::Vec2& to, int steps = 20);
    void drag(const ve::Vec2& from, const ve::Vec2& to, int steps = 20);
    void backKey() { _session->backKey(); }
    void background() { _session->enterBackground(); }
    void foreground() { _session->enterForeground(); }

    // First node of that name in the running scene (a path "a/b" walks down from the first "a"), or none.
    ve::Node* find(const std::string& path) const;
    // Drawn: it and every ancestor visible.
    static bool shown(const ve::Node* node);
    // The centre of a node's content box in window points.
    static ve::Vec2 centreOf(const ve::Node* node);
    MusicMediator* room() const;
    int house() const;

    // From launch through the title and the selection into the room, its card still up.
    void reachCard();
    // Taps the card's close button; ends as soon as the card has gone.
    void closeCard();
    // From launch into the room, past the card, until the first tool rests on its tray.
    void enterRoom();
    // Each step's gestures, ending when the step's result is in place.
    void fitDrumSkin();
    void fitPedal();
    void placeHammer();
    void tapHammer();
    void beatCymbal();  // three hammer taps, until the done button has grown
    void tapDoneButton();
    void parkDrums();   // until the string rests on its tray
    void fitString();
    void pluck();
    void pluckTwice();  // until the glue rests on its tray
    // Picks the glue up and waits for the guitar's close-up; the finger stays down at the returned point.
    ve::Vec2 takeGlue();
    // With the glue in hand, the finger over each of these spots (1 to 6) in turn.
    ve::Vec2 glueOver(ve::Vec2 finger, const std::vector<int>& spots);
    void glueAll();     // every spot glued, until the guitar is back and playable
    void parkGuitar();
    void repairEverything();

    // The finger point that puts the glue's nozzle on spot k.
    ve::Vec2 nozzleOn(int spot) const;
    // What the game asked the audio engine for since launch, in order.
    std::vector<Heard> heard() const;
    std::vector<double> timesOf(const std::string& file) const;

    ve::RecordingAudioEngine audio;
    ve::RecordingHostBridge host;
    static constexpr double FRAME = 1.0 / 60;

private:
    std::filesystem::path _dir;
    std::unique_ptr<HostSession> _session;
};

} // namespace music_test
