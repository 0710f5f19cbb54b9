/*
 * Times each drawn frame of a headless run in two parts, update and draw, and turns the collected
 * list into statistics. runFrame() steps the session, draws the result and appends one record;
 * summary() works from those records afresh on each call, and summaryLine() formats it. Recording
 * order matters, because the worst frame is kept as an index into the list.
 */
#include "host/desktop/FrameTiming.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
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
    // Five values at 0.5 give rank ceil(2.5) = 3, the middle one; four give rank 2, the lower of
    // the two middle ones. Ten values at 0.99 give rank 10, the largest.
    auto rank = std::size_t(std::ceil(p * double(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

void FrameTiming::runFrame(HostSession& session, HeadlessRenderer& renderer, float dt) {
    ve::Director* director = ve::Director::getInstance();
    // Read before the step, because a scripted pause or resume inside advance() can change it.
    const bool drawn = director->isAnimating();
    Frame frame;
    frame.index = director->getTotalFrames();
    auto start = std::chrono::steady_clock::now();
    session.advance(dt);
    frame.updateMs = millisecondsSince(start);
    frame.time = session.time();
    if (!drawn) return;
    start = std::chrono::steady_clock::now();
    frame.pixels = renderer.drawFrame();
    frame.drawMs = millisecondsSince(start);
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
        // The strict comparison keeps the earliest of equal worst frames, and the index refers to
        // recording order, which sorting the separate totals leaves alone.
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

bool FrameTiming::writeFile(const std::string& path) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file << "frame\tt\tupdate_ms\tdraw_ms\ttotal_ms\tpixels\n";
    char line[160];
    for (const Frame& f : _frames) {
        std::snprintf(line, sizeof line, "%llu\t%.6f\t%.4f\t%.4f\t%.4f\t%llu\n", static_cast<unsigned long long>(f.index),
                      f.time, f.updateMs, f.drawMs, f.totalMs(), static_cast<unsigned long long>(f.pixels));
        file << line;
    }
    // Flushing first makes the result cover text still in the buffer; an earlier failed write also
    // stays in the stream's state.
    return bool(file.flush());
}
