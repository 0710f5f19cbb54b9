/*
 * Tests names by plain, case-sensitive text search and builds numbered names through printf
 * formatting. The format overloads share one template that sizes the string to fit, so no name is
 * cut short.
 */
#include "game/mediator/ToolNames.h"

#include <cstdio>

namespace tool_names {

bool contains(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

bool containsAny(const std::string& name, std::initializer_list<const char*> parts) {
    for (const char* part : parts)
        if (contains(name, part)) return true;
    return false;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the name is
// not scanned.
bool startsWith(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

namespace {
template <typename... Args>
std::string formatted(const char* pattern, Args... args) {
    // The first pass only measures; the extra character holds the terminator and is dropped again.
    // "shutou%d_%dwanghou_dressup" with 1 and 2 measures 24, so 25 are reserved. A failed or empty
    // result gives an empty string.
    const int length = std::snprintf(nullptr, 0, pattern, args...);
    if (length <= 0) return {};
    std::string text(std::size_t(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, args...);
    text.resize(std::size_t(length));
    return text;
}
} // namespace

std::string format(const char* pattern, int a) { return formatted(pattern, a); }
std::string format(const char* pattern, int a, int b) { return formatted(pattern, a, b); }
std::string format(const char* pattern, const char* word) { return formatted(pattern, word); }

} // namespace tool_names
