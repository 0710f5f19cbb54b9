// The slack allowed when elapsed time is compared with a duration or an interval.
// Frame steps arrive as floats (1/60 s is not exact in binary), so a 1.5 s wait reached after 90 frames
// may sum to a hair below 1.5; without this slack it would end one frame late. The value is far below
// any frame length, so it never moves an event into an earlier frame than the one it belongs to.
#pragma once

namespace ve {

inline constexpr double kTimeTolerance = 1e-5;

} // namespace ve
