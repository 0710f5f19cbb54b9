// The queen's hair care as a step state: 13 combing steps of one to three strokes each, two of them
// opening with a hair clip, shown on the back-of-head view of the room's main scene. The state owns
// the pictures of the steps (the base frame of each step, the pulsing guide of the next stroke, the
// mirror sliding in and out, the clip tray sliding in at a clip step); the room feeds it the finished
// strokes and clips.
// Deliberately absent: recognising a stroke (SildeFunc) and the tools (the room).
#pragma once
#include <string>

#include "game/mediator/FuncState.h"

class HairState : public FuncState {
public:
    // A new state on the room's main scene node (in the release pool), or none.
    static HairState* create(ve::Node* node);
    // The node's own init() stays callable beside this one.
    using FuncState::init;
    bool init(ve::Node* node);

    // Mirror in, back view and the first stroke's guide on.
    void show() override;
    // The back view goes up out of sight and the dimmed backdrop fades.
    void over() override;
    // One stroke or clip done: on to the next stroke, or the next step.
    void nextStep() override;
    // The current stroke is a hair clip: (step 7, index 0) and (step 12, index 0).
    bool isFaka() const;

    // Strokes of each step, and the direction each stroke asks for (a DIRECTION, or CLIP).
    static constexpr int STEP_COUNT = 13;
    static constexpr int CLIP = -1;
    static int strokeDirection(int step, int index);
    // A combing frame of the back view: "shutou<s>_<j>wanghou_dressup".
    static std::string frameName(int s, int j);

private:
    ve::Node* backOfHead() const;
    ve::Node* frame(int s, int j) const;
    void slideClipTrayIn();
};
