// The test fixture over GameSession: each test gets a private folder, starts and ends with the class-wide
// state of a fresh process (the director's reset and the game's one reset), keeps the engine's log off
// stderr, and calls the session's operations as its own (launch(), tap(...), enterRoom(6), find(...)).
// A room's scenario tests derive their fixture from it.
#pragma once
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/GameSession.h"

namespace support {

class GameTest : public testing::Test, public GameSession {
public:
    // The test's own folder, "velmora_<prefix>_<pid>_<suite>_<test>" under the temporary folder.
    static std::filesystem::path folderFor(const std::string& prefix);
    // Both resets, as a fresh process has it (SetUp and TearDown call it).
    static void resetProcessState();

protected:
    GameTest();
    ~GameTest() override;
    void SetUp() override;
    void TearDown() override;
};

} // namespace support
