// Reads XML property lists (dict, array, string, integer, real, true, false, data as base64 text).
// Returns none for text that is not a property list; the caller logs what it was loading.
#pragma once
#include <optional>
#include <string>

#include "engine/io/Value.h"

namespace ve {

class PlistReader {
public:
    static std::optional<Value> parse(const std::string& xml);
    // Through the asset look-up; one log line when missing or malformed.
    static std::optional<Value> load(const std::string& name);
};

} // namespace ve
