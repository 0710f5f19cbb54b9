// PNG through libpng: decode any PNG to 8-bit RGBA rows top first; encode RGBA with alpha.
// Bad input gives false, never a crash (libpng errors are caught with its jump buffer).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ve {

class PngCodec {
public:
    static bool decode(const std::uint8_t* bytes, std::size_t length, std::vector<std::uint8_t>& rgba, int& width,
                       int& height);
    // The size from the header alone, checked as decode() checks it (signature, a well-formed header
    // within the size limit, enough data after it to hold the pixels). True does not promise that the
    // rest decodes.
    static bool readHeader(const std::uint8_t* bytes, std::size_t length, int& width, int& height);
    static bool encode(const std::uint8_t* rgba, int width, int height, std::vector<std::uint8_t>& png);
    // Complete or not at all: the file at the path is replaced only by a fully written picture (a link
    // there is replaced, not followed); on failure the path is left as it was and nothing else remains.
    // A path that holds something other than a file or a link (a folder, a pipe, a device) is refused.
    static bool encodeToFile(const std::uint8_t* rgba, int width, int height, const std::string& path);
};

} // namespace ve
