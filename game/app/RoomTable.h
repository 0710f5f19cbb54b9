// The one table of the rooms: for each house number, the record (game/mediator/RoomRecord.h) the game
// scene, backdrop, main layer, interlude card, menu and framework hooks read; adding a room is adding
// its record. Each room keeps its record in its own folder, and RoomTable.cpp lists them.
// Deliberately absent: what happens inside a room (its mediator).
#pragma once
#include <vector>

#include "game/mediator/RoomRecord.h"

class RoomTable {
public:
    RoomTable() = delete;

    // The record of a house number: a replacement put in with setRecord, else the built-in one, else a
    // plain room (the framework's ButtonMediator, no music, no files), so every number opens.
    static RoomRecord record(int house);
    static RoomRecord record(Room room) { return record(int(room)); }
    // A new mediator for the room (the plain ButtonMediator when its record has no builder).
    static ButtonMediator* createMediator(int house);
    static bool isRunning(Room room);

    // Puts a record in place of the built-in one of its room, or adds a room, for the rest of the run
    // (tests put probe rooms in with this).
    static void setRecord(RoomRecord record);
    // Back to the built-in records only.
    static void restoreBuiltIn();
    // The built-in records, in house order.
    static const std::vector<RoomRecord>& builtIn();
    // Every record's resetClassState, built-in and replacements alike.
    static void resetClassState();
};
