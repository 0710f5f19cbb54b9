// A room as the rest of the game sees it: its house number and the record the shell builds, opens,
// leaves and restarts it from (music, tray page count, menu flags, backdrop, interlude card, main scene
// file, the mediator builder, the cue once the card has gone, the running check, the reset of its
// class-wide state) and the table of its tools the interaction framework handles it by. Each room keeps
// its record in its own folder; the shell's RoomTable lists them.
// Deliberately absent: what happens inside a room (its mediator).
#pragma once
#include <functional>
#include <vector>

#include "game/mediator/ToolTable.h"

class ButtonMediator;

// The house numbers; 3 is reached by no flow of the game (the example room of docs/ROOMS.md uses it).
enum class Room : int { Queen = 0, DressUp = 1, Doctor = 2, Example = 3, Selection = 4, Music = 5, Fox = 6 };

struct RoomRecord {
    Room room = Room::Selection;
    // Background music started when the room is built; none keeps whatever plays.
    const char* music = nullptr;
    int pageMax = 1;
    // The two flags the menu is built with and the framework reads back.
    bool dressUpFlag = false;
    bool withBackButton = true;
    // Scene file behind everything else, covering the window; none leaves the backdrop empty.
    const char* backdropFile = nullptr;
    // The node of "chahua.csb" the interlude card shows; none shows the bare card.
    const char* interludeCard = nullptr;
    // The character and scenery, loaded into the main layer with this scale mode (0 fits inside the
    // window, 1 covers it); none loads nothing.
    const char* mainSceneFile = nullptr;
    int mainScaleMode = 1;
    // The scene files (.csb) and skeleton atlases (.atlas) the room's own code loads as it is built,
    // whose pictures begin decoding at the switch's tap so that its first frame finds them decoded.
    std::vector<const char*> aheadFiles = {};

    // A new room mediator (in the release pool), or none when it could not be made.
    std::function<ButtonMediator*()> create = nullptr;
    // Runs once the interlude card has risen away, while the room still runs; none needs no cue.
    std::function<void(ButtonMediator* mediator)> afterInterlude = nullptr;
    // Whether an instance of this room's mediator is running; none answers false.
    std::function<bool()> isRunning = nullptr;
    // Puts the room's class-wide members back to their start (the game's one reset calls it).
    std::function<void()> resetClassState = nullptr;
    // The room's tools; none: the framework's own rules alone. Not owned; lives for the run.
    const ToolTable* tools = nullptr;

    // The interlude card covers the room until the player closes it (every room but the selection).
    bool withInterlude = true;
    // The main layer's node is handed to the mediator as its reader UI node instead of its player node
    // (the selection, which brings its own scene file).
    bool mainNodeIsReaderUI = false;
    // The music stops before the room's own starts, so it never plays over the tail of the last one.
    bool stopMusicFirst = false;
    // The menu's back arrow is mirrored (the dress-up figure faces the other way).
    bool flippedBackButton = false;
    // A full-screen advertisement is asked for when the interlude card leaves.
    bool interstitialAfterCard = false;
    // The back key returns to the room the player came from (when that was a room, not the selection).
    bool backToPreviousRoom = false;
    // What the menu's restart clears before the room is built again; none clears nothing.
    std::function<void()> clearOnRestart = nullptr;
};
