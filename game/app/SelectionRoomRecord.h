// The room selection as the table of rooms sees it: a room of its own (house 4) with its music, no
// backdrop, card or main scene file, and a menu without a back button.
#pragma once
#include "game/mediator/RoomRecord.h"

RoomRecord selectionRoomRecord();
