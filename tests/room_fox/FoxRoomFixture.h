// The fixture of the fox room's scenario tests: the shared harness's game test, played by a FoxPlayer
// on its own session, so a test calls both as its own (launch(), press(...), sweepSnow(), ui(...)).
#pragma once
#include "FoxPlayer.h"
#include "support/GameTest.h"

namespace fox_room {

class FoxRoomTest : public support::GameTest, public FoxPlayer {
protected:
    FoxRoomTest() : FoxPlayer(static_cast<support::GameSession&>(*this)) {}
};

} // namespace fox_room
