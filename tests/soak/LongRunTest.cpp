// Longer hunts on demand: VELMORA_SOAK_SEEDS=FIRST:COUNT plays COUNT more runs, seeds FIRST onwards,
// each of VELMORA_SOAK_GESTURES gestures (600 unless set) in a room, window and room kind picked by the
// seed. A failing seed replays on its own with COUNT 1. Without the variable the test is skipped.
#include <cstdlib>
#include <string>

#include "soak/SoakTest.h"

namespace soak {
namespace {

TEST_F(SoakTest, ExtraSeedsFromTheEnvironment) {
    const char* seeds = std::getenv("VELMORA_SOAK_SEEDS");
    if (!seeds) GTEST_SKIP() << "set VELMORA_SOAK_SEEDS=FIRST:COUNT to run";
    const std::string text = seeds;
    const auto colon = text.find(':');
    const unsigned long first = std::strtoul(text.c_str(), nullptr, 10);
    const unsigned long count = colon == std::string::npos ? 1 : std::strtoul(text.c_str() + colon + 1, nullptr, 10);
    const char* gesturesText = std::getenv("VELMORA_SOAK_GESTURES");
    const int gestures = gesturesText ? std::atoi(gesturesText) : 600;
    static const char* const kSizes[] = {"768x1024", "640x960", "720x1280", "1024x768", "300x500"};
    for (unsigned long seed = first; seed < first + count && !HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        player.reset();
        session.reset();
        resetProcessState();
        start(std::uint32_t(seed), seed % 2 ? Rooms::TRAYS : Rooms::BUILT_IN, kSizes[seed % 5]);
        if (HasFatalFailure()) return;
        playRun(kAnyRoom, gestures);
    }
}

} // namespace
} // namespace soak
