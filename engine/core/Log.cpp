// Debug lines to standard error and to observers such as the headless trace.
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <vector>

namespace ve::log {
namespace {

struct LogState {
    std::map<int, Observer> observers;
    int nextHandle = 1;
    bool stderrEnabled = true;
    // Counts the deliveries now in progress. Lines nested up to three deep reach the observers; a
    // fourth goes to standard error at most.
    int depth = 0;
};

// Allocated once and not deleted, so destructors of static objects can still log at exit.
LogState& state() {
    static LogState* s = new LogState();
    return *s;
}

} // namespace

void debug(const std::string& tag, const std::string& text) {
    LogState& s = state();
    if (s.stderrEnabled) std::fprintf(stderr, "D/%s: %s\n", tag.c_str(), text.c_str());
    // An observer that logs would otherwise recurse without end.
    if (s.depth > 2) return;
    ++s.depth;
    // Works on a copy because an observer may add or remove observers while it runs, which could
    // invalidate the loop over the map. One removed meanwhile still receives this line.
    std::vector<Observer> observers;
    observers.reserve(s.observers.size());
    for (auto& [handle, observer] : s.observers) observers.push_back(observer);
    for (auto& observer : observers) observer(tag, text);
    --s.depth;
}

void enginef(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 1023 characters plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    debug("engine", buffer);
}

int addObserver(Observer observer) {
    LogState& s = state();
    int handle = s.nextHandle++;
    s.observers[handle] = std::move(observer);
    return handle;
}

void removeObserver(int handle) { state().observers.erase(handle); }

void setStderrEnabled(bool enabled) { state().stderrEnabled = enabled; }

} // namespace ve::log
