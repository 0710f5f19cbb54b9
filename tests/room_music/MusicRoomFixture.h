// The fixture of the instrument room's scenario tests: a game session of its own in a private folder,
// the class-wide state of a fresh process before and after each test, the engine's log off stderr, and
// the room's touches and steps (MusicPlay) as the test's own operations.
#pragma once
#include <gtest/gtest.h>

#include "room_music/MusicPlay.h"
#include "support/GameSession.h"

namespace music_test {

// Built before MusicPlay, which plays on it.
struct SessionHolder {
    explicit SessionHolder(const std::filesystem::path& dir);
    std::filesystem::path dir;
    support::GameSession game;
};

class MusicRoomTest : public testing::Test, protected SessionHolder, public MusicPlay {
protected:
    MusicRoomTest();
    void SetUp() override;
    void TearDown() override;
    void background() { game.background(); }
    void foreground() { game.foreground(); }
};

} // namespace music_test
