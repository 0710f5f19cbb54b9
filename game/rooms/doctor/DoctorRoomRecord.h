// The doctor room as the table of rooms sees it: its music, three tray pages, its backdrop, card and
// main scene file, MedicalMediator as its mediator, its running check (the running-instance pointer the
// shell and the reward unlock read) and the reset of the room's class-wide members.
#pragma once
#include "game/mediator/RoomRecord.h"

RoomRecord doctorRoomRecord();
// The room's tools as the framework handles them (DoctorTools.cpp).
const ToolTable& doctorTools();
