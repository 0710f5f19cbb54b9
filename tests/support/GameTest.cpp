/*
 * Gives a test an empty private folder and reset class-wide state, and cleans up both afterwards.
 * The folder outlives TearDown and goes in the destructor.
 */
#include "support/GameTest.h"

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "game/app/GameReset.h"

namespace support {

std::filesystem::path GameTest::folderFor(const std::string& prefix) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "outside_a_test";
    // Names of parameterized tests contain slashes, which would otherwise make nested folders.
    for (char& c : name)
        if (c == '/') c = '_';
    return std::filesystem::temp_directory_path() / ("velmora_" + prefix + "_" + std::to_string(::getpid()) + "_" + name);
}

void GameTest::resetProcessState() {
    ve::Director::getInstance()->reset();
    GameReset::resetAll();
}

GameTest::GameTest() : GameSession(folderFor("game")) {}

GameTest::~GameTest() { std::filesystem::remove_all(path("")); }

void GameTest::SetUp() {
    // Process ids come round again, so a killed run may have left files under this very name.
    std::filesystem::remove_all(path(""));
    std::filesystem::create_directories(path(""));
    ve::log::setStderrEnabled(false);
    resetProcessState();
}

void GameTest::TearDown() {
    // The run ends before the reset, so nothing of it outlives the test.
    end();
    resetProcessState();
    ve::log::setStderrEnabled(true);
}

} // namespace support
