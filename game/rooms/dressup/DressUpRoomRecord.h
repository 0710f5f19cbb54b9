// The dress-up room as the table of rooms sees it: its music, one tray page, the dress-up menu flag and a
// mirrored back arrow, its backdrop, card and main scene file, a full-screen advertisement when the card
// leaves, and a restart that clears the dress-up choices.
#pragma once
#include "game/mediator/RoomRecord.h"

RoomRecord dressUpRoomRecord();
