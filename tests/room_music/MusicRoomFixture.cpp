/*
 * Gives each test a folder named after it, made during construction because the session takes it
 * there, and resets the shared engine and game state on both sides of the test body.
 */
#include "room_music/MusicRoomFixture.h"

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "game/app/GameReset.h"

namespace music_test {
namespace {
std::filesystem::path testFolder() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "outside_a_test";
    // Parameterised tests have slashes in their names, which would otherwise act as path
    // separators.
    for (char& c : name)
        if (c == '/') c = '_';
    // The process id keeps test processes running side by side out of each other's folders.
    const auto dir = std::filesystem::temp_directory_path() / ("velmora_music_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
} // namespace

SessionHolder::SessionHolder(const std::filesystem::path& folder) : dir(folder), game(folder) {}

MusicRoomTest::MusicRoomTest() : SessionHolder(testFolder()), MusicPlay(game) {}

void MusicRoomTest::SetUp() {
    ve::log::setStderrEnabled(false);
    // The class-wide state of a fresh process.
    ve::Director::getInstance()->reset();
    GameReset::resetAll();
}

void MusicRoomTest::TearDown() {
    // The session ends first, while its folder still exists.
    game.end();
    ve::Director::getInstance()->reset();
    GameReset::resetAll();
    ve::log::setStderrEnabled(true);
    std::filesystem::remove_all(dir);
}

} // namespace music_test
