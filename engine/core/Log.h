// Debug log lines. Each line goes to standard error and to every installed observer (the headless trace).
// The game's lines carry no behaviour; the engine writes one line per missing or malformed asset.
#pragma once
#include <functional>
#include <string>

namespace ve {

namespace log {
void debug(const std::string& tag, const std::string& text);
// printf-style convenience for the engine's own lines, under the tag "engine".
void enginef(const char* format, ...) __attribute__((format(printf, 1, 2)));

using Observer = std::function<void(const std::string& tag, const std::string& text)>;
// Returns a handle for removeObserver.
int addObserver(Observer observer);
void removeObserver(int handle);
// Standard error is on by default; tests may silence it.
void setStderrEnabled(bool enabled);
} // namespace log

} // namespace ve
