// The windowed run of the desktop program: an SDL2 window that draws the game, the mouse as one finger,
// Escape and Backspace as the back key, R for the stand-in rewarded advertisement, focus changes as
// background and foreground, and real audio.
// It is handed a session that has not been launched: it installs its back ends and screenshot writer on
// the session, calls launch(), and feeds it real frame time until the window closes or the session has
// finished. Returns the program's exit status.
#pragma once

class HostSession;
struct Options;

int runWindowed(HostSession& session, const Options& options);
