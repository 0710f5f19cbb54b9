/*
 * Adds to the shared fixture the choice of room mediator, the tray check and the counting of
 * failures within the running test.
 */
#include "soak/SoakTest.h"

#include <iostream>

#include "soak/TrayRoom.h"

namespace soak {

void SoakTest::start(std::uint32_t seed, Rooms rooms, const std::string& size) {
    // The replacements must be in place before the launch below.
    if (rooms == Rooms::TRAYS) TrayRoom::installForAllRooms();
    RandomTouchTest::start(seed, size);
}

std::string SoakTest::roomProblem(ButtonMediator* room) const {
    // A null room or one of the game's own mediators fails the cast and gives empty text, meaning
    // no problem.
    auto* tray = dynamic_cast<TrayRoom*>(room);
    return tray ? tray->settledProblem() : std::string();
}

int SoakTest::failuresSoFar() {
    const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
    int failures = 0;
    // Fatal and non-fatal failures each add 1, successes and skips 0.
    for (int i = 0; i < result->total_part_count(); ++i) failures += result->GetTestPartResult(i).failed();
    return failures;
}

void SoakTest::reportFailing(const std::string& summary, const std::vector<std::string>& failing) {
    std::cout << summary << ", " << failing.size() << " failing\n";
    std::string list;
    for (const std::string& line : failing) list += "\n  " + line;
    EXPECT_TRUE(failing.empty()) << failing.size() << " failing run(s):" << list;
}

} // namespace soak
