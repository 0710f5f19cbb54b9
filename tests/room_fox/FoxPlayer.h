// Plays the fox room on a game session of the shared harness, by real touches with the frame clock
// stepped at 1/60 s: where the room's nodes and the fox's tracks are, a finger carried along a path one
// frame per step, and the stages played one by one, so a test reaches any stage by playing the ones
// before it. The scenario tests use it on their own session, the random runs on theirs, to finish the
// room from wherever random touches have left it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Geometry.h"
#include "support/GameSession.h"

namespace ve {
class Node;
class SkeletonAnimation;
}
class FoxMediator;

namespace fox_room {

class FoxPlayer {
public:
    explicit FoxPlayer(support::GameSession& game) : _game(game) {}

    // ---- touches (window points, origin bottom left) ----
    // Moves a finger that is down to `to` in `steps` moves, one frame apart.
    void slide(const ve::Vec2& from, const ve::Vec2& to, int steps = 8, int finger = 0);
    // Puts a finger on the tool and holds it still until the hold has picked it up.
    ve::Vec2 pickUp(ve::Node* tool);
    // Picks the tool up, carries it along `path` and lifts the finger at the last point.
    void dragTool(ve::Node* tool, const std::vector<ve::Vec2>& path);
    // The application goes to the background for a while and comes back.
    void visitBackground(double seconds);

    // ---- where things are ----
    FoxMediator* foxRoom() const;
    ve::SkeletonAnimation* fox() const;
    // The node of that name in the room's "dongwu_ui.csb" (a group, or else the first descendant).
    ve::Node* ui(const std::string& name) const;
    // The snow patch of that name in the main scene, or none.
    ve::Node* snow(const std::string& name) const;
    // The animation playing on a track of the fox, or "" for none.
    std::string track(int index) const;
    bool shown(const std::string& uiName) const;

    // ---- what was heard ----
    // The times of the trace's audio events of this operation and file.
    std::vector<double> audioTimes(const std::string& op, const std::string& file) const;
    // The state of the dryer's last loop (stopped when it never played).
    ve::RecordingAudioEngine::EffectState dryerSoundState() const;

    // ---- getting there ----
    // Launch, the title and the selection into the room, its card still up.
    void toTheCard();
    // Closes the card and waits until the broom has slid in.
    void pastTheCard();
    void enterFoxRoom();
    // Through the menu to the photo panel, which it answers (none when it did not open).
    ve::Node* openPhotoPanel();
    void closePhotoPanel();
    // Each plays its stage with real touches from its start to the next group's arrival.
    void sweepSnow();
    // Up to the fire group's arrival; with `waitForSlots`, also through the slots' blinking.
    void cutRopes(bool waitForSlots = true);
    // `afterEach`, when given, is called with the count of logs laid after each log is down.
    void layLogs(const std::function<void(int logs)>& afterEach = nullptr);
    void strikeStones();
    void dryFox();
    void pourBoth(bool waterFirst);
    // The bottle once both pours are in and have turned to milk: milk shown, powder and water gone,
    // the cap back on.
    void expectMilkInBottle();
    void feedFox();
    // Plays on from whatever stage the room is in (a room just entered included) to the fed fox,
    // whatever of the current stage is already done.
    void finishFromHere();

    // Patch centres in child order of the main scene, where the broom sweeps them.
    static const std::vector<ve::Vec2>& sweepPoints();
    // The finger point that puts the broom's sweeping edge on `patch`.
    static ve::Vec2 broomFingerFor(const ve::Vec2& patch);
    // Finger points where the scissors reach the rope, where the struck stone meets the other, and
    // where the bottle reaches the fox's head.
    static constexpr float CUT_X = 200, CUT_Y = 200;
    static constexpr float STRIKE_X = 470, STRIKE_Y = 50;
    static constexpr float FEED_X = 230, FEED_Y = 370;

private:
    support::GameSession& _game;
};

} // namespace fox_room
