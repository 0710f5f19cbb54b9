// The fixture of random-touch runs, for tests/soak and for each room's own test program: each test starts
// from the class-wide state of a fresh process, plays in a private folder, and ends with a leak check so a
// leak is pinned to the run that made it. A watchdog names the run, its seed, its last gesture and the
// command that replays it if a gesture hangs, and a sanitizer report names them too. A room's program runs random touches inside its room:
//
//     class FoxRandomTest : public support::RandomTouchTest {};
//     TEST_F(FoxRandomTest, SurvivesRandomGestures) {
//         start(601);
//         playRun(6, 300);
//     }
//
// Deliberately absent: what a room should do with a gesture; a room adds its own end checks by
// overriding roomProblem.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/GameSession.h"
#include "support/RandomPlayer.h"

class ButtonMediator;

namespace support {

// A room number for playRun: a random room, changed now and then.
constexpr int kAnyRoom = -1;

class RandomTouchTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The class-wide state of a fresh process (SetUp and TearDown do this).
    static void resetProcessState();
    // Launches the game (its random engine seeded with `seed`) and makes a player seeded alike. The host
    // has every method the game calls, so the photo export writes its picture too.
    void start(std::uint32_t seed, const std::string& size = "768x1024");
    // Ends the run started last (a test may start another).
    void stop();
    // Names the run for the watchdog and the sanitizers; `step` is the latest thing it did.
    void label(const std::string& step);

    // Into the room (kAnyRoom: a random one, changed now and then), then `gestures` random gestures,
    // steered back into the room whenever one led out of it, each followed by expectPlayable; then
    // expectSoundEnd.
    void playRun(int house, int gestures);
    // The rooms of the table of rooms (the selection left out), in house order.
    static std::vector<int> tableRooms();

    // The checks that hold after every gesture: a title or a game scene runs, the class-wide pointers
    // name what is on screen, no finger is left down.
    void expectPlayable(const std::string& after);
    // The checks a run ends with: the above, a sound dump, sound audio calls, a room that is not stuck in
    // a gesture once everything has settled, and the room's own roomProblem.
    void expectSoundEnd();
    // What a room finds wrong with itself once a run has settled; empty when nothing.
    virtual std::string roomProblem(ButtonMediator* room) const;

    // Never stuck: from wherever the game is, the back key leads to the selection and on to the title
    // within a bound. Where the back key is not the way by design, the way is the one a child sees: the
    // card's close button while a card is up (the back key waits for it), the menu's home button when
    // the back key leaves a room where it is. The leave prompt, the one modal state, is the host's and
    // never up under the recording host. Empty when the title was reached; else where it stopped.
    std::string wayOutProblem();
    // The above as a test failure, naming the run, its replay and its last gestures.
    void expectWayOut(const std::string& after);

    // The command that replays this run on its own: this program with this test alone (a fixed seed
    // replays itself); a test that takes its seeds elsewhere names them with setReplay.
    const std::string& replayCommand() const { return _replay; }
    void setReplay(const std::string& command) { _replay = command; }
    std::uint32_t seed() const { return _seed; }

    std::unique_ptr<GameSession> session;
    std::unique_ptr<RandomPlayer> player;
    std::filesystem::path dir;
    // A folder searched before the built pack by the runs started from then on (none when empty).
    std::string assetFolder;

private:
    std::string _run;
    std::string _replay;
    std::uint32_t _seed = 0;
};

} // namespace support
