// Random play from launch: through the title to the selection, into a room, and a few hundred random
// gestures there, steered back into the room whenever a gesture led out of it. After every gesture a
// title or a game scene must run with no finger left down; each run ends with the dump, audio and
// settled-room checks, the way out to the selection and the title, and under the sanitizers with no
// report and no leak.
#include <ostream>
#include <string>

#include "game/app/GameScene.h"
#include "soak/SoakTest.h"
#include "soak/TrayRoom.h"

namespace soak {
namespace {

struct RunCase {
    const char* name;
    std::uint32_t seed;
    int house;  // kAnyRoom: a new random room every few dozen gestures
    int gestures;
    Rooms rooms;
    const char* size;
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class RandomPlayTest : public SoakTest, public testing::WithParamInterface<RunCase> {};

TEST_P(RandomPlayTest, GameSurvivesRandomGestures) {
    const RunCase& c = GetParam();
    start(c.seed, c.rooms, c.size);
    if (HasFatalFailure()) return;
    playRun(c.house, c.gestures);
    if (!HasFailure()) expectWayOut("the run");
    if (c.rooms == Rooms::TRAYS) {
        // Otherwise the run never tested what it is for.
        EXPECT_GT(TrayRoom::reports.dragsBegun, 0);
        EXPECT_GT(TrayRoom::reports.taps, 0);
    }
}

// Each room under the game's own mediators and under the plain routing on its real tray, in the
// reference window and in windows of other shapes, and two runs that wander between rooms.
const RunCase kCases[] = {
    {"Queen", 101, 0, 400, Rooms::BUILT_IN, "768x1024"},
    {"DressUp", 102, 1, 400, Rooms::BUILT_IN, "768x1024"},
    {"Doctor", 103, 2, 400, Rooms::BUILT_IN, "640x960"},
    {"Music", 104, 5, 400, Rooms::BUILT_IN, "768x1024"},
    {"Fox", 105, 6, 400, Rooms::BUILT_IN, "720x1280"},
    {"Selection", 106, 4, 200, Rooms::BUILT_IN, "768x1024"},
    {"QueenTray", 201, 0, 400, Rooms::TRAYS, "768x1024"},
    {"DressUpTray", 202, 1, 400, Rooms::TRAYS, "720x1280"},
    {"DoctorTray", 203, 2, 400, Rooms::TRAYS, "768x1024"},
    {"MusicTray", 204, 5, 400, Rooms::TRAYS, "640x960"},
    {"FoxTray", 205, 6, 400, Rooms::TRAYS, "768x1024"},
    {"Wandering", 301, kAnyRoom, 500, Rooms::BUILT_IN, "768x1024"},
    {"WanderingTrays", 302, kAnyRoom, 500, Rooms::TRAYS, "1024x768"},
};

INSTANTIATE_TEST_SUITE_P(Runs, RandomPlayTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace soak
