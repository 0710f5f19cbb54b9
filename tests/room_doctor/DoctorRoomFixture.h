// The doctor room played headlessly on the shared game harness: the game launched from the built asset
// pack, walked from the title through the selection into the room and past its interlude card, then
// played by real touches with the frame clock stepped at 1/60 s. Helpers name the room's nodes, hold
// and drag tools where they are drawn with one finger that remembers where it is, play the room's usual
// steps, and read what was heard and when.
#pragma once
#include <string>
#include <vector>

#include "support/GameTest.h"

namespace ve {
class Node;
class SkeletonAnimation;
}
class MedicalMediator;

namespace doctor {

class DoctorRoomTest : public support::GameTest {
protected:
    void SetUp() override;
    // Between the reset and the launch, for tests that need the game in another state from the start.
    virtual void beforeLaunch() {}
    // Back to the selection with the back key (unless there already), and into the room again past its card.
    void reenterRoom();

    // ---- one finger that remembers where it is ----
    void down(const ve::Vec2& p);
    void move(const ve::Vec2& p);
    void up();
    // Moves the finger from where it is to `to` in `steps` moves, one frame each.
    void slideTo(const ve::Vec2& to, int steps = 12);
    // Down, a frame, up, a frame.
    void tap(const ve::Vec2& p);
    // Holds a node still until the framework picks it up (the 0.3 s hold) and its lift is over.
    void pickUp(ve::Node* tool);
    // Picks up a tool and slides it so that the finger ends at `finger`.
    void dragTool(ve::Node* tool, const ve::Vec2& finger, int steps = 12);
    ve::Vec2 finger() const { return _finger; }

    // ---- the room's nodes ----
    MedicalMediator* room() const;
    ve::Node* scene(const std::string& path) const;  // "touming/mouth/heyao_mouth_liliaoshi" under the player node
    ve::Node* tray(const std::string& page, const std::string& name) const;
    ve::Node* drip(const std::string& name) const;
    ve::SkeletonAnimation* insect(int tag) const;
    // Where a node is hit: a skeleton over its bounds from its origin, anything else over its content box.
    static ve::Vec2 centreOf(const ve::Node* node);
    // Where a node's anchor point is drawn.
    static ve::Vec2 anchorOf(const ve::Node* node);

    // ---- the room's steps, by touch ----
    // Swipes the tray sideways from one of its tools until the page in front is `page` (0 for the first).
    void showPage(int page);
    // Opens the mouth with the tongue depressor and waits for the opening to finish.
    void openMouth();
    // Taps the tutorial insect away and waits for its splat to go.
    void tapTutorialInsect();
    // Taps the four mouth insects, waiting `pause` seconds after each.
    void tapInsects(double pause = 0.3);
    // Holds the spray on the sore throat for `frameCount` frames of contact, then keeps holding.
    void sprayThroat(int frameCount);
    // Scrapes the tongue coating across its width and lets go.
    void scrapeTongue();

    // ---- what was heard ----
    int played(const std::string& file) const { return effectCount(file); }
    // Simulated times at which the effect started (from the trace).
    std::vector<double> playedAt(const std::string& file) const;

private:
    ve::Vec2 _finger;
};

} // namespace doctor
