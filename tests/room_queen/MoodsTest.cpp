// The queen's moods over time: cross 3 s after each normal look until she is cared for, happy and
// normal after; a held tool pauses them, and the first drag changes their beat from 7 s to 6 s. Also
// the blink.
#include "QueenRoomFixture.h"

#include "engine/scene/Node.h"
#include "game/rooms/queen/QueenMediator.h"

namespace queen_test {
namespace {

class QueenMoods : public QueenRoomTest {
protected:
    // The mood her brows and mouth show, or "mixed" while they disagree or more than one is up.
    std::string mood() {
        std::string upNow;
        for (const char* kind : {"zhengchang", "kaixin", "shengqi"}) {
            const bool brows = isShown(node(std::string("brows/") + kind + "_brows_wanghou_dressup"));
            const bool mouth = isShown(node(std::string("mouth/") + kind + "_mouth_wanghou_dressup"));
            if (brows != mouth) return "mixed";
            if (brows) upNow += upNow.empty() ? kind : "+";
        }
        return upNow.find('+') == std::string::npos ? upNow : "mixed";
    }
    // Runs to `t` seconds after the build and answers her mood then.
    std::string moodAt(double t) {
        runFor(builtAt + t - now());
        return mood();
    }
};

TEST_F(QueenMoods, CrossThreeSecondsAfterEachNormalLookUntilCaredFor) {
    enterSalon();
    EXPECT_EQ(mood(), "zhengchang");
    // The face timer runs every 7 s from the build: normal at 7, cross at 10, normal at 14, cross at 17.
    EXPECT_EQ(moodAt(9.8), "zhengchang");
    EXPECT_EQ(moodAt(10.6), "shengqi");
    EXPECT_EQ(moodAt(13.8), "shengqi");
    EXPECT_EQ(moodAt(14.6), "zhengchang");
    EXPECT_EQ(moodAt(17.6), "shengqi");
    EXPECT_EQ(moodAt(21.6), "zhengchang");

    // A tool in the hand from 22 s to 32 s: the cross look due at 24 s does not come, nor any other.
    ve::Node* brush = node("page1/shuzi2_wanghou_dressup");
    runFor(builtAt + 22 - now());
    slide(pickUp(brush), {700, 300}, 6);
    for (double t = 23; t < 32; t += 1) EXPECT_EQ(moodAt(t), "zhengchang") << t << " s";
    up({700, 300});
    const double dropped = now();
    // From the drop the timer beats every 6 s.
    runFor(dropped + 8.8 - now());
    EXPECT_EQ(mood(), "zhengchang");
    runFor(dropped + 9.6 - now());
    EXPECT_EQ(mood(), "shengqi");
    runFor(dropped + 12.6 - now());
    EXPECT_EQ(mood(), "zhengchang");
}

TEST_F(QueenMoods, HappyAndNormalInTurnOnceCaredFor) {
    enterSalon();
    finishHairCare();
    // The finish: happy now, normal 2 s later, then happy every 6 s and normal 3 s after each.
    const double finished = now();
    EXPECT_EQ(mood(), "kaixin");
    runFor(2.5);
    EXPECT_EQ(mood(), "zhengchang");
    for (int beat = 1; beat <= 2; ++beat) {
        runFor(finished + 2 + 6 * beat + 0.6 - now());
        EXPECT_EQ(mood(), "kaixin") << "beat " << beat;
        runFor(3);
        EXPECT_EQ(mood(), "zhengchang") << "beat " << beat;
    }
}

// Two rooms of the salon ask for the same mood within a second (a curl's happy look, the face timer's):
// the brows coming in stop where they rest instead of going on past it.
TEST_F(QueenMoods, AMoodAskedForAgainWhileItComesInEndsAtRest) {
    enterSalon();
    salon()->changeFace(2);
    runFor(0.3);
    ve::Node* brows = node("brows/kaixin_brows_wanghou_dressup");
    ASSERT_TRUE(isShown(brows));
    EXPECT_LT(brows->getPositionY(), 539) << "still coming in";
    salon()->changeFace(2);
    runFor(1.5);
    EXPECT_FLOAT_EQ(brows->getPositionY(), 539);
    EXPECT_FLOAT_EQ(brows->getPositionX(), 386.5f);
}

// Every 3.3 s the eyes close in three pictures, 0.1 s apart, and open again.
TEST_F(QueenMoods, SheBlinks) {
    enterSalon();
    auto closed = [this] {
        int n = 0, which = 0;
        for (int i = 1; i <= 3; ++i)
            if (isShown(node("biyan/biyan" + std::to_string(i) + "_wanghou_dressup"))) ++n, which = i;
        return n == 1 ? which : -n;
    };
    std::vector<int> seen;
    for (int frame = 0; frame < 60 * 7; ++frame) {
        frames(1);
        const int c = closed();
        if (seen.empty() ? c != 0 : seen.back() != c) seen.push_back(c);
    }
    // Two whole blinks in 7 s, each passing through the three pictures in order.
    ASSERT_GE(seen.size(), 8u);
    for (std::size_t i = 0; i + 3 < seen.size(); i += 4) {
        EXPECT_EQ(seen[i], 1);
        EXPECT_EQ(seen[i + 1], 2);
        EXPECT_EQ(seen[i + 2], 3);
        EXPECT_EQ(seen[i + 3], 0);
    }
}

} // namespace
} // namespace queen_test
