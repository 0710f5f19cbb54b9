// Plays the game like a small child with a fast hand: random gestures at random places, leaning towards
// the nodes that do something (tools, menu buttons, the card's close button, the photo panel's buttons),
// with the frame clock stepped at 1/60 s between every event. Every choice comes from its own generator,
// so a seed replays the same run. Keeps a short history of what it did, to name a failing run's last steps.
// Deliberately absent: any knowledge of what a room should do with a gesture (the checks are the caller's).
#pragma once
#include <cstdint>
#include <deque>
#include <random>
#include <string>

#include "engine/core/Geometry.h"

namespace ve {
class Node;
}

namespace support {

class GameSession;

enum class Gesture {
    TAP,
    HOLD,            // still for over 0.3 s, then maybe carried away
    SHORT_DRAG,
    LONG_DRAG,
    EDGE_DRAG,       // ends outside the window
    DOUBLE_TAP,
    SECOND_FINGER,   // another finger comes and goes while one is down
    REUSED_FINGER,   // a finger begins again while its last touch is still down
    BACK_KEY,
    MENU,            // the menu toggle, then one of its buttons
    PHOTO_PANEL,     // open the panel, touch around, mostly close it
    BACKGROUND_DRAG, // the application leaves in the middle of a drag
    BACK_IN_DRAG,    // the back key while a finger is down
    PAUSE,
    IDLE,
    STRAY,           // moves and lifts of fingers that are not down
    COUNT
};
const char* gestureName(Gesture gesture);

class RandomPlayer {
public:
    RandomPlayer(GameSession& session, std::uint32_t seed);

    // One gesture, chosen by weight, where the game is now. Answers a line saying what was done.
    std::string play();
    std::string play(Gesture gesture);
    // Walks from wherever the game is into the room (the title's button, the selection's area, the
    // card's close button), with real touches. False when the room is not reached.
    bool enterRoom(int house);

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(_rng) < p; }
    int intIn(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(_rng); }
    float floatIn(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(_rng); }

    // The last gestures, oldest first.
    std::string history() const;

private:
    ve::Vec2 pickPoint();
    // Where a hold or a drag begins: a tool as often as not.
    ve::Vec2 pickStart();
    ve::Vec2 pointIn(const ve::Node* node);
    ve::Vec2 anyPoint(float overhang);
    ve::Node* randomShownNode(ve::Node* root);
    ve::Node* randomButton();
    ve::Node* randomTool();
    // Moves a finger from `from` to `to` in `steps` moves, one frame apart.
    void slide(int finger, ve::Vec2 from, ve::Vec2 to, int steps);
    ve::Vec2 away(const ve::Vec2& from, float minLength, float maxLength);
    void tapNode(ve::Node* node);
    bool openMenu();
    std::string note(const std::string& what);

    GameSession& _session;
    std::mt19937 _rng;
    std::deque<std::string> _history;
};

std::string describe(const ve::Vec2& p);

} // namespace support
