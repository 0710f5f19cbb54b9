// The scenery both of the salon's step states bring on: the dimmed backdrop behind the back-of-head view
// and the crown stand, and a frame (the mirror, the stand) dropping in from above.
// Deliberately absent: what each state shows in its frame.
#pragma once
#include <functional>

namespace ve {
class Node;
}

namespace state_scenery {

// The player node's "shutou_wanghou_dressup" at twice its scale, fading in over 0.6 s.
void dimBackdrop(ve::Node* player);
// Raises `frame` by its height + 500, shows it and brings it down in 0.6 s, then runs `then`; with no
// frame, runs `then` at once.
void dropIn(ve::Node* frame, std::function<void()> then);
// The height + 500 a frame travels.
float travel(const ve::Node* frame);

} // namespace state_scenery
