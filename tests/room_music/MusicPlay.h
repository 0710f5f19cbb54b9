// The instrument repair room played by touch on a running game session: fingers that press, drag and tap
// where the room's nodes are drawn (one frame between every event), the walk from the title through the
// selection and the card into the room, and the gestures that do each repair step, each ending when the
// step's result is in place. Shared by the scenario tests and the random-touch runs, which stop anywhere
// on the way and look at what a child would see and hear.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Geometry.h"
#include "support/GameSession.h"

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

class MusicPlay {
public:
    explicit MusicPlay(support::GameSession& session);

    double now() const { return _session.now(); }
    void runFor(double seconds) { _session.runFor(seconds); }
    // Frames until `done` holds, at most `limit` seconds; a test failure naming `what` when it never does.
    bool runUntil(const std::function<bool()>& done, double limit, const std::string& what) {
        return _session.waitUntil(done, limit, what);
    }

    void down(const ve::Vec2& p) { _session.down(p); }
    void move(const ve::Vec2& p) { _session.move(p); }
    void up(const ve::Vec2& p) { _session.up(p); }
    // Down, a frame, up, a frame.
    void tap(const ve::Vec2& p);
    // Down at `from`, moves one frame apart to `to`; the finger stays down.
    void press(const ve::Vec2& from, const ve::Vec2& to, int steps = 20);
    // Moves of the finger already down, one frame apart.
    void slide(const ve::Vec2& from, const ve::Vec2& to, int steps = 20);
    void backKey() { _session.backKey(); }

    // First node of that name in the running scene (a path "a/b" walks down from the first "a"), or none.
    ve::Node* find(const std::string& path) const;
    static bool shown(const ve::Node* node) { return support::GameSession::isShown(node); }
    // The tray and the tool groups on it have stopped moving.
    static bool trayResting(ve::Node* board);
    static ve::Vec2 centreOf(const ve::Node* node) { return support::GameSession::centreOf(node); }
    MusicMediator* room() const;
    int house() const;

    // From wherever the game is (launching it first when it has not been) through the title and the
    // selection into the room, its card still up.
    void reachCard();
    // Taps the card's close button; ends as soon as the card has gone.
    void closeCard();
    // From launch into the room, past the card, until the first tool rests on its tray.
    void enterRoom();
    // Pulls a tray tool up until it is a drag; answers the finger, still down.
    ve::Vec2 pickUp(const std::string& tool);
    // Slides the finger down at `from` to `to` and lets go there.
    void carry(const ve::Vec2& from, const ve::Vec2& to);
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
    // The glue over all six spots, let go as the sixth counts (the guitar still close up).
    void glueSixSpots();
    void glueAll();     // every spot glued, until the guitar is back and playable
    void parkGuitar();
    // Every step up to the strings in close-up, up to the glue on its tray, then also the glue.
    void repairToTheStrings();
    void repairToTheGlue();
    void repairEverything();
    // The node's position in its parent and its scale.
    static void expectAt(const ve::Node* node, float x, float y, float scale, const char* what);

    // The finger point that puts the glue's nozzle on spot k.
    ve::Vec2 nozzleOn(int spot) const;
    // What the game asked the audio engine for since launch, in order.
    std::vector<Heard> heard() const;
    std::vector<double> timesOf(const std::string& file) const;

    ve::RecordingAudioEngine& audio;
    static constexpr double FRAME = 1.0 / 60;

private:
    support::GameSession& _session;
};

} // namespace music_test
