// Reading a whole file into memory with a ceiling on its size. Every file the program reads whole
// (pictures, sounds, scene files, skeletons, property lists, input scripts, settings) goes through here,
// so a file far past anything the game ships, or one that never ends (a device such as /dev/zero, a
// pipe), is refused instead of growing memory until the process dies. The ceiling is 32 MiB: about a
// hundred times the largest file of the placeholder pack (a 310 KB music file) and above what real art
// for the game needs (a few minutes of music, a 2048x2048 picture sheet). An allocation the machine
// cannot grant is reported as such rather than thrown.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ve {

class WholeFile {
public:
    static constexpr std::uint64_t MAX_BYTES = std::uint64_t(32) << 20;

    enum class Result { OK, MISSING, FOLDER, TOO_LARGE, NO_MEMORY, UNREADABLE };

    // Reads the file at a real path (not through the asset look-up) into `bytes`, which is left empty on
    // failure. Regular files over the limit are refused without reading; other files (devices, pipes)
    // are read until their end or until they pass the limit.
    static Result read(const std::string& path, std::vector<std::uint8_t>& bytes, std::uint64_t limit = MAX_BYTES);
    static Result read(const std::string& path, std::string& bytes, std::uint64_t limit = MAX_BYTES);

    // "is a folder", "is larger than 32 MiB", ... for a message that names the file itself.
    static std::string describe(Result result, std::uint64_t limit = MAX_BYTES);
};

} // namespace ve
