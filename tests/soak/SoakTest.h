// Shared frame of the random-touch runs across the whole game: the shared random-touch fixture, with the
// choice of which mediators run the rooms (the game's own, or the plain routing on each room's real
// tray, whose settling it checks at the end of every run).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/RandomTouchTest.h"

namespace soak {

using support::Census;
using support::GameSession;
using support::Gesture;
using support::kAnyRoom;
using support::Place;
using support::placeName;
using support::RandomPlayer;

// Which mediator runs the rooms: the game's own, or the plain routing on each room's real tray.
enum class Rooms { BUILT_IN, TRAYS };

class SoakTest : public support::RandomTouchTest {
protected:
    // Launches the game with the rooms run by `rooms` (seeded with `seed`) and makes a player seeded alike.
    void start(std::uint32_t seed, Rooms rooms, const std::string& size = "768x1024");
    // A stand-in tray must have settled with every tool back in place.
    std::string roomProblem(ButtonMediator* room) const override;

    // For the hunts on demand, which go on past a failing run: the test failures so far, and the
    // closing line (printed) and failure that list every failing run with its replay.
    static int failuresSoFar();
    static void reportFailing(const std::string& summary, const std::vector<std::string>& failing);
};

} // namespace soak
