/*
 * Times the update and the drawing of a frame apart, keeps a record of the drawn ones in the order
 * they ran, and boils the records down to one line or a tab-separated table. A frame's record is
 * filled by stepping the session first and drawing afterwards. Summing up and writing only read
 * the records, so both can be done at any point of a run.
 */
#include "host/desktop/FrameTiming.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "engine/director/Director.h"
#include "host/desktop/HeadlessRenderer.h"
#include "host/desktop/HostSession.h"

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The value at or above which a share p of the sorted values lies: nearest rank.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    // For 10 values and p = 0.99, ceil(9.9) is rank 10, the largest; for 4 values and p = 0.5,
    // rank 2, the second smallest. The clamp lifts a rank of 0 to 1, so the index never wraps
    // below zero.
    auto rank = std::size_t(std::ceil(p * double(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

// The calling thread's processor time so far, in ms (0 where the clock is missing).
double threadCpuMs() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0) return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
#endif
    return 0;
}

} // namespace

void FrameTiming::runFrame(HostSession& session, HeadlessRenderer& renderer, float dt) {
    ve::Director* director = ve::Director::getInstance();
    // Asked before the step, so a pause that the step itself delivers counts from the next frame
    // on.
    const bool drawn = director->isAnimating();
    Frame frame;
    frame.index = director->getTotalFrames();
    double cpu = threadCpuMs();
    auto start = std::chrono::steady_clock::now();
    session.advance(dt);
    frame.updateMs = millisecondsSince(start);
    frame.updateCpuMs = threadCpuMs() - cpu;
    frame.time = session.time();
    // An undrawn frame leaves no record, though the session's time has moved on, so the kept times
    // can have gaps.
    if (!drawn) return;
    cpu = threadCpuMs();
    start = std::chrono::steady_clock::now();
    frame.pixels = renderer.drawFrame();
    frame.drawMs = millisecondsSince(start);
    frame.drawCpuMs = threadCpuMs() - cpu;
    add(frame);
}

FrameTiming::Summary FrameTiming::summary() const {
    Summary s;
    s.frames = _frames.size();
    if (_frames.empty()) return s;
    std::vector<double> totals;
    totals.reserve(_frames.size());
    for (std::size_t i = 0; i < _frames.size(); ++i) {
        const double total = _frames[i].totalMs();
        totals.push_back(total);
        // The index is taken from the records' own order, not the sorted totals. Of equal worst
        // frames the first is kept.
        if (total > s.worstMs) s.worstMs = total, s.worstFrame = i;
        if (total > BUDGET_MS) ++s.overBudget;
    }
    std::sort(totals.begin(), totals.end());
    s.medianMs = percentile(totals, 0.5);
    s.p99Ms = percentile(totals, 0.99);
    return s;
}

std::string FrameTiming::summaryLine() const {
    const Summary s = summary();
    char line[256];
    if (s.frames == 0) {
        std::snprintf(line, sizeof line, "frame-times: no frames drawn");
        return line;
    }
    const Frame& worst = _frames[s.worstFrame];
    std::snprintf(line, sizeof line,
                  "frame-times: %zu frames, median %.3f ms, 99th percentile %.3f ms, worst %.3f ms (frame %llu at "
                  "%.3f s), %zu over %.1f ms",
                  s.frames, s.medianMs, s.p99Ms, s.worstMs, static_cast<unsigned long long>(worst.index), worst.time,
                  s.overBudget, BUDGET_MS);
    return line;
}

bool FrameTiming::writeFile(const std::string& path, bool withCpu) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file << "frame\tt\tupdate_ms\tdraw_ms\ttotal_ms\tpixels" << (withCpu ? "\tupdate_cpu_ms\tdraw_cpu_ms\n" : "\n");
    char line[200];
    for (const Frame& f : _frames) {
        // The length n is where the processor-time columns are appended.
        int n = std::snprintf(line, sizeof line, "%llu\t%.6f\t%.4f\t%.4f\t%.4f\t%llu",
                              static_cast<unsigned long long>(f.index), f.time, f.updateMs, f.drawMs, f.totalMs(),
                              static_cast<unsigned long long>(f.pixels));
        if (withCpu) std::snprintf(line + n, sizeof line - std::size_t(n), "\t%.4f\t%.4f", f.updateCpuMs, f.drawCpuMs);
        file << line << '\n';
    }
    // Flushing here brings out a write error, such as a full disk, while it can still be returned.
    return bool(file.flush());
}
