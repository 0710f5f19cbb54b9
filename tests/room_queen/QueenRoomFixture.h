// The queen's salon played through the shared harness: SalonPlay drives a support::GameSession (the real
// game from the built asset pack, frames of exactly 1/60 s) with a finger that presses, pulls, slides and
// taps where the room's nodes are drawn. It walks into the salon until the tray rests on its first page
// and knows the gestures of each activity (a comb stroke, a clip, the brush over the hair, a list item, a
// gem), so a test can stop anywhere and look at what a child would see and hear. QueenRoomTest is the
// scenario tests' fixture (support::GameTest with these gestures); the random runs drive their own session.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "support/GameTest.h"

namespace ve {
class Node;
class Sprite;
}
class QueenMediator;

namespace queen_test {

class SalonPlay {
public:
    explicit SalonPlay(support::GameSession& game) : _game(game) {}

    // Down and up with a frame between, then a frame for the answer.
    void tapAt(const ve::Vec2& p);
    // Down at `from`, then moves one frame apart to `to`; the finger stays down.
    void pull(const ve::Vec2& from, const ve::Vec2& to, int steps = 12);
    // Moves the finger that is down from `from` to `to`, one frame apart.
    void slide(const ve::Vec2& from, const ve::Vec2& to, int steps = 12);

    // A node by path: the first node of the first name anywhere in the running scene, then children by
    // name ("page1/shuzi_wanghou_dressup"); none when any is missing.
    ve::Node* node(const std::string& path) const;
    // A node of the crown stand view (the player node's "wangguan"), by a path below it such as "3/wangguan3".
    ve::Node* onStand(const std::string& path) const;
    // Where the node's anchor is drawn, in window points.
    static ve::Vec2 anchorOf(const ve::Node* node);
    static std::string pictureOf(const ve::Node* node);
    QueenMediator* salon() const;
    int house() const;

    // From launch into the salon, past the card, until the tray rests on its first page.
    void enterSalon();
    // From wherever the launched game is into the salon, until the tray rests on its first page.
    void walkIn();
    // Brings the tray page (0, 1, 2) in front with a finger's slide along the dressing table.
    void turnTrayTo(int page);
    // Pulls a tray tool up out of the tray; the finger stays down holding it, where this answers.
    ve::Vec2 pickUp(ve::Node* tool);
    // The brush pulled out and over the hair, let go once hair care has started.
    void startHairCare();
    // One comb stroke at the state's current step and index: the comb out of the tray, the finger
    // to the guide's start and on by `along`; the comb let go.
    void combStroke(const ve::Vec2& along);
    // The stroke a child makes at (step, index): 160 points in the stroke's direction.
    static ve::Vec2 strokeFor(int step, int index);
    // Comb strokes until hair care reaches its next clip step.
    void combToTheClip();
    // The clip out of its tray onto its frame, let go once it snapped.
    void fastenClip();
    // Every step of hair care until the finished hairdo shows.
    void finishHairCare();
    // Taps a box of the third page and waits for the rack.
    void openList(const char* box);
    // The list picture of item k in the rack's list, or none.
    ve::Sprite* listPicture(int k) const;
    // Scrolls the list so item k is in view and answers where it is drawn.
    ve::Vec2 listItemPoint(int k);
    // Taps a crown in the list and waits until its gems have hopped out.
    void chooseCrownByTap(int crown);
    // Gem k of the crown out of its place and onto its setting, let go once it snapped.
    void setGem(int crown, int gem);

    // Times of the effect's playEffect calls, from the trace.
    std::vector<double> effectTimes(const std::string& file) const;

    // When the salon was last built (its mediator placed on stage).
    double builtAt = 0;

private:
    support::GameSession& _game;
};

class QueenRoomTest : public support::GameTest, public SalonPlay {
protected:
    QueenRoomTest() : SalonPlay(static_cast<support::GameSession&>(*this)) {}
};

} // namespace queen_test
