// The guide arrow (tag 123): the picture "jiantou.png" swinging sideways and back without end, to point
// a child at what to do next. Part of the rooms' kit: each room decides where it points and when it goes.
#pragma once
#include <optional>

#include "engine/core/Geometry.h"

namespace ve {
class Node;
class Sprite;
}

namespace guide_arrow {

constexpr int TAG = 123;

// Adds an arrow to `parent` at `at` (parent's space), tagged TAG, scaled by `scale` (none leaves the
// picture's own size), swinging `swing` points right and back over `seconds` each way. None when the
// picture is missing.
ve::Sprite* add(ve::Node* parent, const ve::Vec2& at, std::optional<float> scale, float swing = 50,
                float seconds = 0.5f);

} // namespace guide_arrow
