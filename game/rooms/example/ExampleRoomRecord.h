// The example room as the table of rooms sees it: house 3 (reached by no flow of the game), no music,
// files or interlude card, its tools. Not among the built-in rooms: a test puts it in with
// RoomTable::setRecord, and a new room adds its own record to RoomTable.cpp's list.
#pragma once
#include "game/mediator/RoomRecord.h"

RoomRecord exampleRoomRecord();
// The room's tools as the framework handles them (ExampleTools.cpp).
const ToolTable& exampleTools();
