// The progress bar a room shows while a tool works (tag 300): the frame "jindutiao1.png" behind, the
// fill "jindutiao2.png" (tag 10) growing from the bottom from 0 %, "jindutiao3.png" in front. Part of
// the rooms' kit: each room places, turns and moves the bar and decides what fills it.
#pragma once

namespace ve {
class Node;
class ProgressTimer;
}

namespace stroke_progress_bar {

constexpr int TAG = 300, FILL_TAG = 10;

// A new empty bar added to `parent` at depth `z`, tagged TAG, at the parent's origin.
ve::Node* add(ve::Node* parent, int z);
// The fill of a bar made by add, or none.
ve::ProgressTimer* fillOf(ve::Node* bar);

} // namespace stroke_progress_bar
