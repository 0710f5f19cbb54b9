// The frame-timing run of the headless program: every frame is drawn, as a window would draw it, and
// each frame's update time, draw time, total and pixels drawn are kept, written to a file (one tab-
// separated line a frame) and summed up in one line (median, 99th percentile, worst, frames over the
// 60 Hz budget). Times are this machine's wall clock, so they are figures to compare, not to test.
// Left out: frames while the application is in the background (the director neither updates nor draws).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class HeadlessRenderer;
class HostSession;

class FrameTiming {
public:
    // A 60 Hz frame, as the budget is quoted.
    static constexpr double BUDGET_MS = 16.7;

    struct Frame {
        std::uint64_t index = 0;
        double time = 0;  // simulated seconds at the frame's end
        double updateMs = 0, drawMs = 0;
        // The main thread's processor time in each: what the frame cost, whatever else the machine ran.
        double updateCpuMs = 0, drawCpuMs = 0;
        std::uint64_t pixels = 0;
        double totalMs() const { return updateMs + drawMs; }
    };

    struct Summary {
        std::size_t frames = 0;
        double medianMs = 0, p99Ms = 0, worstMs = 0;
        std::size_t worstFrame = 0;  // index into frames()
        std::size_t overBudget = 0;
    };

    // One frame of dt: the session's step timed as the update, then the running scene drawn into the
    // renderer and finished, timed as the draw.
    void runFrame(HostSession& session, HeadlessRenderer& renderer, float dt);
    void add(const Frame& frame) { _frames.push_back(frame); }

    const std::vector<Frame>& frames() const { return _frames; }
    // Of the frames' totals; percentiles by nearest rank.
    Summary summary() const;
    // "frame-times: N frames, median ..., 99th percentile ..., worst ... (frame F at T s), K over 16.7 ms"
    std::string summaryLine() const;
    // A header line, then one line per frame: frame, t, update_ms, draw_ms, total_ms, pixels, and with
    // `withCpu` update_cpu_ms and draw_cpu_ms.
    bool writeFile(const std::string& path, bool withCpu = false) const;

private:
    std::vector<Frame> _frames;
};
