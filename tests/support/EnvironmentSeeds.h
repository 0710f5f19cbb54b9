// The random-touch tests run a few seeds so that a normal run stays short; a longer hunt is asked for
// through the environment, so it needs no rebuild and its replay command is one line.
#pragma once
#include <optional>
#include <string>

namespace support {

// Seeds `first` onwards, `count` of them: "FIRST:COUNT", or "FIRST" alone for that one seed.
struct SeedRange {
    unsigned long first = 0;
    unsigned long count = 0;
};

SeedRange seedRangeOf(const std::string& text);
// The range in the variable `name`; none when it is not set.
std::optional<SeedRange> seedsFromEnvironment(const char* name);
// The number in the variable `name` as atoi reads it; none when it is not set.
std::optional<int> numberFromEnvironment(const char* name);
// The number in the variable `name` when it is above 0, `otherwise` when it is not set or not above 0.
int positiveFromEnvironment(const char* name, int otherwise);

} // namespace support
