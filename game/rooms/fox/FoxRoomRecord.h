// The fox rescue room as the table of rooms sees it: its music, one tray page, its backdrop, card and
// main scene file.
#pragma once
#include "game/mediator/RoomRecord.h"

RoomRecord foxRoomRecord();
// The room's tools as the framework handles them (FoxTools.cpp).
const ToolTable& foxTools();
