#include "soak/BrokenAsset.h"

#include <cstdint>

namespace soak {

const char* breakageName(Breakage way) {
    switch (way) {
    case Breakage::TRUNCATED: return "truncated";
    case Breakage::FLIPPED: return "flipped";
    case Breakage::ZEROS: return "zeros";
    }
    return "?";
}

std::string broken(const std::string& bytes, Breakage way) {
    switch (way) {
    case Breakage::TRUNCATED: return bytes.substr(0, bytes.size() / 2);
    case Breakage::ZEROS: return std::string(bytes.size(), '\0');
    case Breakage::FLIPPED: {
        // One byte in 64, and always the first past any eight-byte signature, inverted; the positions
        // come from the file's length so a failure replays.
        std::string out = bytes;
        std::uint32_t state = std::uint32_t(bytes.size()) * 2654435761u + 1;
        if (out.size() > 8) out[8] = char(~out[8]);
        for (std::size_t i = 0; i < out.size() / 64; ++i) {
            state = state * 1103515245u + 12345u;
            const std::size_t at = (state >> 8) % out.size();
            out[at] = char(~out[at]);
        }
        return out;
    }
    }
    return bytes;
}

} // namespace soak
