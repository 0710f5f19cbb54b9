// The queen's salon played in this process: the real game from the built asset pack, with recording
// audio and host back ends and a trace, frames of exactly 1/60 s, and a finger that presses, drags and
// taps where the room's nodes are drawn. It walks from launch through the selection and the interlude
// card into the room and knows the gestures of each activity (a comb stroke, a clip, the brush over the
// hair, a list item), so a test can stop anywhere and look at what a child would see and hear.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Geometry.h"
#include "engine/host/RecordingHostBridge.h"
#include "host/desktop/HeadlessRenderer.h"
#include "host/desktop/HostSession.h"

namespace ve {
class Node;
class Sprite;
}
class QueenMediator;

namespace queen_test {

// One sound the game asked for, with the simulated time it was asked at.
struct Heard {
    double t;
    std::string op;
    std::string file;
};

class QueenRoomTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void launch();
    double now() const { return _session->time(); }
    void runFor(double seconds);
    // Draws the frame as it is now into a PNG.
    bool screenshot(const std::string& path);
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
    // Down at `from`, then moves one frame apart to `to`; the finger stays down.
    void press(const ve::Vec2& from, const ve::Vec2& to, int steps = 12);
    // Moves the finger that is down from `from` to `to`, one frame apart.
    void slide(const ve::Vec2& from, const ve::Vec2& to, int steps = 12);
    void backKey() { _session->backKey(); }
    void background() { _session->enterBackground(); }
    void foreground() { _session->enterForeground(); }

    // First node of that name in the running scene (a path "a/b" walks down from the first "a"), or none.
    ve::Node* find(const std::string& path) const;
    // A node of the crown stand view (the player node's "wangguan"), by a path below it such as "3/wangguan3".
    ve::Node* onStand(const std::string& path) const;
    // Drawn: it and every ancestor visible.
    static bool shown(const ve::Node* node);
    static ve::Vec2 centreOf(const ve::Node* node);
    // Where the node's anchor is drawn, in window points.
    static ve::Vec2 anchorOf(const ve::Node* node);
    static std::string pictureOf(const ve::Node* node);
    QueenMediator* room() const;
    int house() const;

    // From launch into the salon, past the card, until the tray rests on its first page.
    void enterRoom();
    // Brings the tray page (0, 1, 2) in front with a finger's slide.
    void turnTrayTo(int page);
    // Pulls a tray tool up out of the tray; the finger stays down holding it.
    void pickUp(ve::Node* tool);
    // The brush pulled out and over the hair, let go once hair care has started.
    void startHairCare();
    // One comb stroke at the state's current step and index: the comb out of the tray, the finger
    // to the guide's start and on by `along`; the comb let go.
    void combStroke(const ve::Vec2& along);
    // The stroke a child makes at (step, index): 160 points in the stroke's direction.
    static ve::Vec2 strokeFor(int step, int index);
    // The clip out of its tray onto its frame, let go once it snapped.
    void fastenClip();
    // Every step of hair care until the finished hairdo shows.
    void finishHairCare();
    // Taps a box of the third page and waits for the rack.
    void openList(const char* box);
    // The list picture of item k in the rack's list (after the hint has run), or none.
    ve::Sprite* listPicture(int k) const;
    // Scrolls the list so item k is in view and answers where it is drawn.
    ve::Vec2 listItemPoint(int k);
    // Taps a crown in the list and plays the gem game in the given order of gems (1 ... 5).
    void chooseCrownByTap(int crown);
    void setGem(int crown, int gem);

    // Every audio call so far, each stamped with the frame it was made in (or the frame after, for a
    // call made by a touch between frames).
    std::vector<Heard> heard();
    // Times of the effect's playEffect calls.
    std::vector<double> effectTimes(const std::string& file);

    // When the salon was built (its mediator placed on stage).
    double builtAt = 0;
    ve::RecordingAudioEngine audio;
    ve::RecordingHostBridge host;
    static constexpr float FRAME = 1.0f / 60;

private:
    void noteSounds();

    std::filesystem::path _dir;
    std::vector<Heard> _heard;
    std::unique_ptr<HostSession> _session;
    std::unique_ptr<HeadlessRenderer> _renderer;
};

} // namespace queen_test
