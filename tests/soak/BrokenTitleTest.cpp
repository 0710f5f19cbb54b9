// A start button whose picture cannot be read must not leave the title with no way on: a tap where it
// would be still leads to the selection.
#include <filesystem>
#include <fstream>
#include <string>

#include "soak/SoakTest.h"

namespace soak {
namespace {

class BrokenTitleTest : public SoakTest {};

TEST_F(BrokenTitleTest, TheTitleLeadsOnWithoutItsStartButtonPicture) {
    const std::filesystem::path folder = dir / "assets";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "startanniu.png", std::ios::binary) << std::string(300, '\0');
    assetFolder = folder.string();
    start(7, Rooms::BUILT_IN);
    if (HasFatalFailure()) return;
    session->runUntil(GameSession::BUTTON_READY + 0.5);
    ASSERT_EQ(session->place(), Place::TITLE) << session->describe();
    session->press(ve::Vec2(session->window().width / 2, session->window().height / 2));
    session->seconds(1.5);
    EXPECT_TRUE(session->isIn(4)) << session->describe();
    assetFolder.clear();
}

} // namespace
} // namespace soak
