// The instrument repair room as the table of rooms sees it: its music (started only after the last room's
// has stopped), one tray page, its backdrop, card and main scene file.
#pragma once
#include "game/mediator/RoomRecord.h"

RoomRecord musicRoomRecord();
// The room's tools as the framework handles them (MusicTools.cpp).
const ToolTable& musicTools();
