// The queen's salon as the table of rooms sees it: its music, three tray pages, its backdrop, card and
// main scene file (fitted inside the window), and a back key that returns to the room the player came from.
#pragma once
#include "game/mediator/RoomRecord.h"

RoomRecord queenRoomRecord();
// The room's tools as the framework handles them (QueenTools.cpp).
const ToolTable& queenTools();
