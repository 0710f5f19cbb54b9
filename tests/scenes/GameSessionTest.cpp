// The harness's bounded wait: a condition that never comes true ends the wait at its bound with a
// failure naming what was awaited and where the game was, instead of spinning.
#include <gtest/gtest-spi.h>

#include "support/GameTest.h"

namespace scenes {
using support::GameTest;
namespace {

TEST_F(GameTest, AWaitThatNeverEndsGivesUpAtItsBoundWithWhereTheGameWas) {
    ASSERT_TRUE(launch());
    runFor(0.5);
    const double before = now();
    bool answer = true;
    EXPECT_NONFATAL_FAILURE(answer = waitUntil([] { return false; }, 2.0, "a tray that never settles"),
                            "still waiting for a tray that never settles after 2 s of game time, at 2.5");
    EXPECT_FALSE(answer);
    EXPECT_NEAR(now() - before, 2.0, 1e-3);
    // A condition already true costs no frame.
    EXPECT_TRUE(waitUntil([] { return true; }, 2.0, "nothing"));
    EXPECT_NEAR(now() - before, 2.0, 1e-3);
}

} // namespace
} // namespace scenes
