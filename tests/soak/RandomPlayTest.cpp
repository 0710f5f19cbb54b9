// Random play from launch: through the title to the selection, into a room, and a few hundred random
// gestures there, steered back into the room whenever a gesture led out of it. After every gesture a
// title or a game scene must run with no finger left down; each run ends with the dump, audio and
// settled-room checks, and under the sanitizers with no report and no leak.
#include <ostream>
#include <string>

#include "game/app/GameScene.h"
#include "soak/SoakTest.h"
#include "soak/TrayRoom.h"

namespace soak {
namespace {

constexpr int kAnyRoom = -1;
constexpr int kRooms[] = {0, 1, 2, 5, 6};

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
    int house = c.house == kAnyRoom ? kRooms[player->intIn(0, 4)] : c.house;
    label("entering room " + std::to_string(house));
    ASSERT_TRUE(player->enterRoom(house)) << "room " << house << " not reached\n" << player->history();

    for (int i = 0; i < c.gestures; ++i) {
        if (c.house == kAnyRoom && player->chance(0.02)) house = kRooms[player->intIn(0, 4)];
        // A gesture that led out of the room is mostly followed by the way back in; sometimes the
        // player goes on touching the title, the selection or the card.
        if (!session->isIn(house) && player->chance(0.6)) {
            label("back into room " + std::to_string(house) + " before gesture " + std::to_string(i));
            ASSERT_TRUE(player->enterRoom(house)) << "room " << house << " not reached\n" << player->history();
        }
        label("gesture " + std::to_string(i) + " in " + placeName(session->place()));
        const std::string done = player->play();
        label("after gesture " + std::to_string(i) + ": " + done);
        expectPlayable(done);
        if (HasFailure()) return;
    }
    expectSoundEnd();
    if (c.rooms == Rooms::TRAYS) {
        // Otherwise the run never tested what it is for.
        EXPECT_GT(TrayRoom::reports.dragsBegun, 0);
        EXPECT_GT(TrayRoom::reports.taps, 0);
    }
}

// Each room under the game's own mediators and under the plain routing on its real tray, in the
// reference window and in windows of other shapes, and two runs that wander between rooms.
const RunCase kCases[] = {
    {"Queen", 101, 0, 250, Rooms::BUILT_IN, "768x1024"},
    {"DressUp", 102, 1, 250, Rooms::BUILT_IN, "768x1024"},
    {"Doctor", 103, 2, 250, Rooms::BUILT_IN, "640x960"},
    {"Music", 104, 5, 250, Rooms::BUILT_IN, "768x1024"},
    {"Fox", 105, 6, 250, Rooms::BUILT_IN, "720x1280"},
    {"Selection", 106, 4, 120, Rooms::BUILT_IN, "768x1024"},
    {"QueenTray", 201, 0, 250, Rooms::TRAYS, "768x1024"},
    {"DressUpTray", 202, 1, 250, Rooms::TRAYS, "720x1280"},
    {"DoctorTray", 203, 2, 250, Rooms::TRAYS, "768x1024"},
    {"MusicTray", 204, 5, 250, Rooms::TRAYS, "640x960"},
    {"FoxTray", 205, 6, 250, Rooms::TRAYS, "768x1024"},
    {"Wandering", 301, kAnyRoom, 300, Rooms::BUILT_IN, "768x1024"},
    {"WanderingTrays", 302, kAnyRoom, 300, Rooms::TRAYS, "1024x768"},
};

INSTANTIATE_TEST_SUITE_P(Runs, RandomPlayTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace soak
