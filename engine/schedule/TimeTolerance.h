// The slack allowed when elapsed time is compared with a duration, a join in a sequence or an interval.
// Frame steps and durations are floats (1/60 s is not exact in binary) and a sequence finds its joins
// from a float progress, so a part that should end on frame 18 may miss its end by a hair and run one
// frame late. The slack is far below any frame length, so it never moves an event to an earlier frame.
#pragma once

namespace ve {

inline constexpr double kTimeTolerance = 1e-5;

} // namespace ve
