// Longer hunts on demand: VELMORA_SOAK_SEEDS=FIRST:COUNT plays COUNT more runs, seeds FIRST onwards,
// each of VELMORA_SOAK_GESTURES gestures (600 unless set) in sequences of VELMORA_SOAK_SEQUENCE (100
// unless set), each sequence in the next room of the table of rooms (the selection included), ending
// with the way out to the selection and the title. Window and room kind are picked by the seed. A
// failing seed does not stop the hunt: the failing seeds and the command that replays each are listed
// at the end, and the touch events sent are counted. Without the variable the test is skipped.
// scripts/soak.sh runs each seed as a process of its own, side by side, so that even a sanitizer stop
// costs only its own seed.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "game/app/RoomTable.h"
#include "soak/SoakTest.h"
#include "support/EnvironmentSeeds.h"

namespace soak {
namespace {

TEST_F(SoakTest, ExtraSeedsFromTheEnvironment) {
    const auto seeds = support::seedsFromEnvironment("VELMORA_SOAK_SEEDS");
    if (!seeds) GTEST_SKIP() << "set VELMORA_SOAK_SEEDS=FIRST:COUNT to run";
    const auto [first, count] = *seeds;
    const int gestures = support::positiveFromEnvironment("VELMORA_SOAK_GESTURES", 600);
    const int sequence = support::positiveFromEnvironment("VELMORA_SOAK_SEQUENCE", 100);
    std::vector<int> rooms = tableRooms();
    rooms.push_back(int(Room::Selection));
    static const char* const kSizes[] = {"768x1024", "640x960", "720x1280", "1024x768", "300x500"};
    const std::string program = replayCommand().substr(0, replayCommand().find(" --gtest_filter"));
    std::vector<std::string> failing;
    std::uint64_t events = 0;
    for (unsigned long seed = first; seed < first + count; ++seed) {
        const std::string replay = "VELMORA_SOAK_SEEDS=" + std::to_string(seed) + ":1 VELMORA_SOAK_GESTURES=" +
                                   std::to_string(gestures) + " VELMORA_SOAK_SEQUENCE=" + std::to_string(sequence) + " " +
                                   program + " --gtest_filter=SoakTest.ExtraSeedsFromTheEnvironment";
        setReplay(replay);
        SCOPED_TRACE("seed " + std::to_string(seed) + "; replay: " + replay);
        const int failuresBefore = failuresSoFar();
        player.reset();
        session.reset();
        resetProcessState();
        start(std::uint32_t(seed), seed % 2 ? Rooms::TRAYS : Rooms::BUILT_IN, kSizes[seed % 5]);
        for (int played = 0, k = 0; played < gestures && session && failuresSoFar() == failuresBefore; ++k) {
            const int house = rooms[(seed + std::size_t(k)) % rooms.size()];
            const int now = std::min(sequence, gestures - played);
            playRun(house, now);
            if (failuresSoFar() != failuresBefore) break;
            expectWayOut(std::to_string(now) + " gestures in room " + std::to_string(house));
            played += now;
        }
        if (session) events += session->touchEvents();
        if (failuresSoFar() != failuresBefore) failing.push_back(std::to_string(seed) + ": " + replay);
    }
    reportFailing("random-touch hunt: seeds " + std::to_string(first) + " to " + std::to_string(first + count - 1) +
                      ", " + std::to_string(events) + " touch events",
                  failing);
}

} // namespace
} // namespace soak
