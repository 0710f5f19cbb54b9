// The fox rescue room as the table of rooms sees it: its music, one tray page, its backdrop, card and
// main scene file.
#pragma once
#include "game/app/RoomTable.h"

RoomRecord foxRoomRecord();
