/*
 * Reads seed ranges and numbers from environment variables; text without a leading number counts
 * as 0 instead of failing.
 */
#include "support/EnvironmentSeeds.h"

#include <cstdlib>

namespace support {

SeedRange seedRangeOf(const std::string& text) {
    const auto colon = text.find(':');
    SeedRange range;
    range.first = std::strtoul(text.c_str(), nullptr, 10);
    // "5:20" gives first 5 and count 20, "5" gives count 1, and "5:" gives count 0; strtoul stops
    // at the colon by itself.
    range.count = colon == std::string::npos ? 1 : std::strtoul(text.c_str() + colon + 1, nullptr, 10);
    return range;
}

std::optional<SeedRange> seedsFromEnvironment(const char* name) {
    const char* text = std::getenv(name);
    if (!text) return std::nullopt;
    return seedRangeOf(text);
}

std::optional<int> numberFromEnvironment(const char* name) {
    const char* text = std::getenv(name);
    if (!text) return std::nullopt;
    return std::atoi(text);
}

int positiveFromEnvironment(const char* name, int otherwise) {
    const int value = numberFromEnvironment(name).value_or(0);
    return value > 0 ? value : otherwise;
}

} // namespace support
