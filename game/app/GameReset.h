// The game's one reset: every class-wide member of the game (the scenes' and layers' current-object
// pointers and room numbers, the menu's buttons, the sound flag, the effect layer, the advertising
// flags, the framework's statics and hooks, the table of rooms' replacements and each room's own
// statics) and every singleton (game data, sound manager, photo manager, painting manager) back to what
// a fresh process has. It goes beside the engine's Director::reset, so that one process can run the
// game many times over, as the tests do; the game itself never calls it. Every new class-wide member
// joins it (a room's through its record's resetClassState).
// Deliberately absent: the engine's own state (Director::reset) and the installed platform back ends.
#pragma once

class GameReset {
public:
    GameReset() = delete;
    // Call with no scene running (after Director::reset): it forgets nodes, it does not release them.
    static void resetAll();
};
