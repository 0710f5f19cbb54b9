// The doctor room as the table of rooms sees it: its music, three tray pages, its backdrop, card and
// main scene file.
#pragma once
#include "game/app/RoomTable.h"

RoomRecord doctorRoomRecord();
