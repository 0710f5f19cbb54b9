// The shared random engine and the log.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "EngineTest.h"
#include "engine/core/Random.h"

namespace {

// Checks that one seed fixes the whole sequence of random draws, that their ranges hold at both
// ends, and that log observers get every line while registered. The random test compares full
// sequences and then samples small ranges. The log test adds its own observer next to the one from
// the fixture, which fills _logs.
TEST(RandomTest, ASeedRepeatsBothGeneratorsAndStaysInRange) {
    auto draw = [] {
        std::vector<double> values;
        for (int i = 0; i < 200; ++i) {
            values.push_back(ve::Random::float01());
            values.push_back(ve::Random::intRange(0, 359));
            // The C library's drand48 is drawn in between because ve::Random::seed has to reset it
            // too; otherwise the second run would differ.
            values.push_back(drand48());
        }
        return values;
    };
    ve::Random::seed(42);
    auto first = draw();
    ve::Random::seed(42);
    EXPECT_EQ(draw(), first);
    ve::Random::seed(43);
    EXPECT_NE(draw(), first);

    // Each of the five values is equally likely in a fair draw, so missing an end in 2000 tries
    // has odds of about 0.8 to the power 2000, which is practically zero.
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        int v = ve::Random::intRange(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        sawMin |= v == -2;
        sawMax |= v == 2;
        float f = ve::Random::float01();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        float m = ve::Random::minus1To1();
        ASSERT_GE(m, -1.0f);
        ASSERT_LT(m, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawMax);  // both ends included
    EXPECT_EQ(ve::Random::intRange(5, 5), 5);
    // The lowest int has no positive counterpart, so arithmetic that negated the bound would
    // overflow here.
    EXPECT_EQ(ve::Random::intRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::min()),
              std::numeric_limits<int>::min());
}

using LogTest = EngineTest;

TEST_F(LogTest, ObserversSeeEachLineUntilRemoved) {
    std::vector<std::string> seen;
    // The observer holds a reference to the local vector, so it must be removed before the vector
    // goes away.
    int handle = ve::log::addObserver([&](const std::string& tag, const std::string& text) {
        seen.push_back(tag + "|" + text);
        ve::log::debug("echo", text);  // an observer that logs must not loop for ever
    });
    ve::log::debug("main", "hello");
    ve::log::enginef("missing %s (%d)", "a.png", 3);
    ve::log::removeObserver(handle);
    ve::log::debug("main", "unseen");
    // A lower bound, because it is left open whether the echoed lines come back to this observer.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), "main|hello");
    // Lines from enginef are formatted like printf and carry the tag "engine".
    EXPECT_NE(std::find(seen.begin(), seen.end(), "engine|missing a.png (3)"), seen.end());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "main|unseen"), 0);
    EXPECT_EQ(_logs.back(), "main: unseen");  // the fixture's observer is still there
}

} // namespace
