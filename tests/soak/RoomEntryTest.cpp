// Entering the same room again and again must not leave anything behind: after each entry (the card
// closed and the opening motions over) the running scene holds as many nodes and the dispatcher as many
// listeners as after the first entry, whatever was played in the room in between.
#include <ostream>
#include <string>
#include <vector>

#include "game/app/GameScene.h"
#include "game/app/RoomTable.h"
#include "soak/SoakTest.h"

namespace soak {
namespace {

struct EntryCase {
    const char* name;
    std::uint32_t seed;
    int house;
    Rooms rooms;
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

class RoomEntryTest : public SoakTest, public testing::WithParamInterface<EntryCase> {};

constexpr int kEntries = 5;
constexpr int kGesturesBetween = 25;

TEST_P(RoomEntryTest, RepeatedEntriesLeaveNothingBehind) {
    const EntryCase& c = GetParam();
    start(c.seed, c.rooms);
    if (HasFatalFailure()) return;
    std::vector<Census> entries;
    for (int entry = 0; entry < kEntries; ++entry) {
        label("entry " + std::to_string(entry));
        // Out to the selection (or to the title for the selection itself) and back in.
        if (entry > 0) {
            ASSERT_TRUE(player->enterRoom(c.house == int(Room::Selection) ? 6 : int(Room::Selection)))
                << session->describe() << "\n" << player->history();
            if (c.house == int(Room::Selection)) {
                session->backKey();
                session->seconds(0.4);
                session->backKey();
                session->seconds(0.2);
            }
        }
        ASSERT_TRUE(player->enterRoom(c.house)) << "entry " << entry << ", " << session->describe() << "\n" << player->history();
        // The tray's opening glide takes 3 s.
        session->seconds(3.5);
        entries.push_back(session->census());
        for (int i = 0; i < kGesturesBetween && session->isIn(c.house); ++i) {
            label("entry " + std::to_string(entry) + ", gesture " + std::to_string(i));
            player->play();
        }
    }
    const Census& first = entries.front();
    const Census& last = entries.back();
    EXPECT_EQ(last.nodes, first.nodes) << "nodes after each entry grew\n" << player->history();
    EXPECT_EQ(last.listeners, first.listeners) << "listeners after each entry grew\n" << player->history();
    EXPECT_LE(last.actions, first.actions + 2) << "running actions after each entry grew\n" << player->history();
    expectSoundEnd();
}

const EntryCase kCases[] = {
    {"Queen", 401, 0, Rooms::BUILT_IN},      {"DressUp", 402, 1, Rooms::BUILT_IN},
    {"Doctor", 403, 2, Rooms::BUILT_IN},     {"Music", 404, 5, Rooms::BUILT_IN},
    {"Fox", 405, 6, Rooms::BUILT_IN},        {"Selection", 406, 4, Rooms::BUILT_IN},
    {"QueenTray", 501, 0, Rooms::TRAYS},     {"DressUpTray", 502, 1, Rooms::TRAYS},
    {"DoctorTray", 503, 2, Rooms::TRAYS},    {"MusicTray", 504, 5, Rooms::TRAYS},
    {"FoxTray", 505, 6, Rooms::TRAYS},
};

INSTANTIATE_TEST_SUITE_P(Rooms, RoomEntryTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace soak
