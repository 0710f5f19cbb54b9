// Where the pack draws each tool's working end (the bulb, teeth, tip, nozzle or bristles that do the
// work) and where the finger holds it, as the asset pack's index records them ("tools" in
// pack-index.json), and the gesture the rooms' tool tests share: carry a tool that is already in the
// hand until the working end drawn on its drop icon lies on a point of the screen.
// Deliberately absent: which tool works on which target, and what counts as its step (each room's test
// says so in its own table).
#pragma once
#include <optional>
#include <string>

#include "engine/core/Geometry.h"

namespace ve {
class Node;
class Sprite;
}
class DropMediator;

namespace support {

class GameSession;

struct ToolEnd {
    ve::Vec2 workingEnd;  // in the picture's points from its lower-left corner
    ve::Vec2 grip;
};

// The record of a tool picture ("tiwenji_liliaoshi.png"), or none when the pack has none for it.
std::optional<ToolEnd> toolEnd(const std::string& picture);
// Where a sprite showing a tool picture draws its working end now, in window points; none without a record.
std::optional<ve::Vec2> drawnWorkingEnd(const ve::Sprite* sprite);
// Where a sprite draws the middle of its picture, in window points.
ve::Vec2 drawnCentre(const ve::Node* node);

// With a tool in the hand (the finger down at `finger`), waits for its lift to end and slides the finger
// in `steps` frames so that the icon's drawn working end (or, with `byCentre`, its picture's middle)
// ends on `target`. Answers where the finger is; a test failure when no icon or no record.
ve::Vec2 carryTo(GameSession& game, DropMediator* room, const ve::Vec2& finger, const ve::Vec2& target,
                 bool byCentre = false, int steps = 12);

} // namespace support
