// The input script of a headless or scripted run: touches, the back key and background/foreground
// events at simulated times. The text format is one event a line, '#' starting a comment:
//   T down X Y [F] | T move X Y [F] | T up X Y [F] | T key back | T pause | T resume
// F is the finger (a whole number, 0 when left out), so a script can hold two fingers on the glass.
// Points are refused past MAX_COORDINATE from the origin: the game works in floats, and a point near
// their limit turns into infinity (and a tray position into NaN) at the first subtraction.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

struct ScriptEvent {
    enum class Kind { DOWN, MOVE, UP, KEY_BACK, PAUSE, RESUME };
    double time = 0;
    Kind kind = Kind::DOWN;
    ve::Vec2 point;  // window points, origin bottom left (touch events only)
    int finger = 0;  // touch events only
    int line = 0;
};

// False with "line N: reason" on the first malformed line. A line whose time is before the time of a
// line above it is kept (it waits for that line, as events go in file order) and, when warnings are
// asked for, named in one "line N: ..." warning, since such a line is almost always a typing mistake.
constexpr double MAX_COORDINATE = 1e6;
constexpr int MAX_FINGER = 9;

bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error,
                 std::vector<std::string>* warnings = nullptr);
// Reads a script file from a real path (not through the asset look-up); a folder is refused, and so is
// a file over WholeFile::MAX_BYTES (a device that never ends, such as /dev/zero, included).
bool loadScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error,
                std::vector<std::string>* warnings = nullptr);
