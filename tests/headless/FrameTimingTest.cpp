// The frame-timing run: the summary's statistics over known frames, the file it writes, and a real
// headless run in which every frame is drawn.
#include <fstream>
#include <sstream>

#include "HeadlessFixture.h"
#include "host/desktop/FrameTiming.h"
#include "host/desktop/HeadlessRenderer.h"
#include "host/desktop/HostSession.h"

namespace {

// Builds a timing from whole-frame times. Each total is split into equal update and draw halves,
// which add up to exactly the same double again, so 16.7 stays right on the budget. Frame i is
// given the time i / 60 and no pixels.
FrameTiming timingOf(const std::vector<double>& totals) {
    FrameTiming timing;
    for (std::size_t i = 0; i < totals.size(); ++i) timing.add({i, double(i) / 60, totals[i] / 2, totals[i] / 2, 0});
    return timing;
}

TEST(FrameTimingSummary, NearestRankPercentilesWorstAndFramesOverBudget) {
    std::vector<double> hundred;
    // Falling order puts the worst frame first and means the percentiles cannot be read off by
    // position without sorting.
    for (int i = 100; i >= 1; --i) hundred.push_back(i);  // 100 ms down to 1 ms
    struct Case {
        const char* name;
        std::vector<double> totals;
        double median, p99, worst;
        std::size_t worstFrame, over;
    };
    // Nearest rank takes the value at position p x n, rounded up, of the sorted totals. For 4, 1,
    // 3, 2 the median is the 2nd, 2, and the 99th percentile the 4th, as 3.96 rounds up. Of the
    // hundred frames, those of 17 to 100 ms are over 16.7, which makes 84.
    const Case cases[] = {
        {"one frame", {3}, 3, 3, 3, 0, 0},
        {"even count takes the lower middle", {4, 1, 3, 2}, 2, 4, 4, 0, 0},
        {"a spike is the worst, not the median", {1, 1, 90, 1, 1}, 1, 90, 90, 2, 1},
        {"16.7 itself is within the budget", {16.6, 16.7, 16.8}, 16.7, 16.8, 16.8, 2, 1},
        {"hundred frames", hundred, 50, 99, 100, 0, 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameTiming::Summary s = timingOf(c.totals).summary();
        EXPECT_EQ(s.frames, c.totals.size());
        EXPECT_DOUBLE_EQ(s.medianMs, c.median);
        EXPECT_DOUBLE_EQ(s.p99Ms, c.p99);
        EXPECT_DOUBLE_EQ(s.worstMs, c.worst);
        EXPECT_EQ(s.worstFrame, c.worstFrame);
        EXPECT_EQ(s.overBudget, c.over);
    }
    EXPECT_EQ(FrameTiming().summaryLine(), "frame-times: no frames drawn");
    // Frame numbers start at 0, so the 30 ms frame is frame 1, at 1 / 60 s, printed as 0.017.
    EXPECT_EQ(timingOf({1, 30, 2}).summaryLine(),
              "frame-times: 3 frames, median 2.000 ms, 99th percentile 30.000 ms, worst 30.000 ms (frame 1 at "
              "0.017 s), 1 over 16.7 ms");
}

class FrameTimingRun : public HeadlessTest {};

TEST_F(FrameTimingRun, DrawsEveryFrameAndWritesOneLineEach) {
    Options o = options({"--seconds", "0.5", "--size", "64x96"});
    HostSession session(o);
    std::unique_ptr<HeadlessRenderer> renderer = installHeadlessRenderer(session);
    ASSERT_TRUE(session.launch());
    FrameTiming timing;
    // The callback takes the place of runToEnd's own advance, so runFrame has to move the
    // session's time on. Otherwise the loop would not end.
    ASSERT_TRUE(runToEnd(session, 120, [&] { timing.runFrame(session, *renderer, float(FRAME)); }));
    ASSERT_EQ(timing.frames().size(), 30u);
    // The splash covers the window from the first frame on, so the first frame draws each pixel at least
    // once; the later ones draw what changed.
    EXPECT_GE(timing.frames()[0].pixels, 64u * 96u);
    EXPECT_EQ(timing.frames()[0].index, 0u);
    // A frame carries the session's time after its step: the 30th, index 29, stands at 30 / 60 s.
    EXPECT_NEAR(timing.frames()[29].time, 0.5, 1e-4);

    ASSERT_TRUE(timing.writeFile(path("times.tsv")));
    std::ifstream in(path("times.tsv"));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "frame\tt\tupdate_ms\tdraw_ms\ttotal_ms\tpixels");
    int rows = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        double frame = -1, t = -1, update = -1, draw = -1, total = -1, pixels = -1;
        fields >> frame >> t >> update >> draw >> total >> pixels;
        // Fails on a row with fewer than six numbers, before its values are compared.
        ASSERT_FALSE(fields.fail()) << line;
        EXPECT_EQ(frame, rows);
        // The tolerance leaves room for rounding in the printed columns.
        EXPECT_NEAR(total, update + draw, 2e-4) << line;
        EXPECT_GE(pixels, rows == 0 ? 64 * 96 : 0);
        ++rows;
    }
    EXPECT_EQ(rows, 30);
    // The parent folder does not exist, so the file cannot be opened and the failure must come
    // back as false.
    EXPECT_FALSE(timing.writeFile(path("no/such/folder/times.tsv")));
}

TEST_F(FrameTimingRun, FramesInTheBackgroundAreNotDrawnOrCounted) {
    writeFile("script", "0.1 pause\n0.3 resume\n");
    Options o = options({"--seconds", "0.5", "--size", "32x32", "--script", path("script")});
    HostSession session(o);
    std::unique_ptr<HeadlessRenderer> renderer = installHeadlessRenderer(session);
    ASSERT_TRUE(session.launch());
    FrameTiming timing;
    ASSERT_TRUE(runToEnd(session, 120, [&] { timing.runFrame(session, *renderer, float(FRAME)); }));
    // 0.5 s of frames less the 0.2 s away.
    EXPECT_NEAR(double(timing.frames().size()), 18.0, 1.0);
}

TEST(FrameTimingOption, ParsedAndListedInTheHelp) {
    Options o;
    std::string error;
    ASSERT_TRUE(parseOptions({"--headless", "--frame-times", "times.tsv"}, o, error)) << error;
    EXPECT_EQ(o.frameTimes, "times.tsv");
    // The option comes last with no file after it, so parsing must fail.
    EXPECT_FALSE(parseOptions({"--frame-times"}, o, error));
    EXPECT_NE(helpText().find("--frame-times FILE"), std::string::npos);
}

} // namespace
