// Shared frame of the random-touch runs: each test starts from the class-wide state of a fresh process,
// plays in a private folder, and ends with a leak check so a leak is pinned to the run that made it.
// A watchdog names the run and its last gesture if a gesture hangs, and a sanitizer report names them too.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "soak/RandomPlayer.h"
#include "soak/SoakSession.h"

namespace soak {

// A room number for playRun: a random room, changed now and then.
constexpr int kAnyRoom = -1;

// Which mediator runs the rooms: the game's own, or the plain routing on each room's real tray.
enum class Rooms { BUILT_IN, TRAYS };

class SoakTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The class-wide state of a fresh process (SetUp does this before each test).
    static void resetProcessState();
    // Launches the game (its random engine seeded with `seed`) and makes a player seeded alike.
    void start(std::uint32_t seed, Rooms rooms, const std::string& size = "768x1024");
    // Names the run for the watchdog and the sanitizers; `step` is the latest thing it did.
    void label(const std::string& step);

    // Into the room (kAnyRoom: a random one, changed now and then), then `gestures` random gestures,
    // steered back into the room whenever one led out of it, each followed by expectPlayable; then
    // expectSoundEnd.
    void playRun(int house, int gestures);

    // The checks that hold after every gesture: a title or a game scene runs, no finger is left down.
    void expectPlayable(const std::string& after);
    // The checks a run ends with: the above, a sound dump, sound audio calls, and a room that is not stuck
    // in a gesture once everything has settled.
    void expectSoundEnd();

    std::unique_ptr<SoakSession> session;
    std::unique_ptr<RandomPlayer> player;
    std::filesystem::path dir;

private:
    std::string _run;
};

} // namespace soak
