/*
 * Fills printf-style patterns through a 128-byte stack buffer, so a longer result is cut to 127
 * characters without notice; the pattern's conversions must match the overload's argument types.
 */
#include "game/rooms/queen/QueenNames.h"

#include <cstdio>

namespace queen_names {

std::string format(const char* pattern, int a) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a);
    return text;
}

std::string format(const char* pattern, int a, int b) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

std::string format(const char* pattern, const char* word) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, word);
    return text;
}

} // namespace queen_names
