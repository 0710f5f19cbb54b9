// A selection whose scene file cannot be read must still lead to every room: unseen areas side by side
// across the window stand in for the five houses, in their order.
#include <filesystem>
#include <fstream>
#include <string>

#include "soak/SoakTest.h"

namespace soak {
namespace {

class BrokenSelectionTest : public SoakTest {};

TEST_F(BrokenSelectionTest, EveryRoomCanStillBeChosen) {
    const std::filesystem::path folder = dir / "assets";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "select.csb", std::ios::binary) << std::string(300, '\0');
    assetFolder = folder.string();
    start(7, Rooms::BUILT_IN);
    if (HasFatalFailure()) return;

    // A band of 768 / 5 = 153.6 points for each area, left to right.
    const struct {
        float x;
        int house;
    } cases[] = {{76, 1}, {230, 0}, {384, 2}, {537, 5}, {691, 6}};
    for (const auto& c : cases) {
        ASSERT_TRUE(session->enterRoom(4)) << session->describe();
        session->press(ve::Vec2(c.x, 512));
        session->seconds(1.0);
        EXPECT_EQ(session->builtHouse(), c.house) << "tap at x " << c.x << ": " << session->describe();
    }
    assetFolder.clear();
}

} // namespace
} // namespace soak
