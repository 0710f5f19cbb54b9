// Bounded whole-file reads: a size check before reading where the file has one, a count while reading
// where it has not.
#include "engine/io/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace ve {
namespace {

// Both read overloads share this loop, since vector and string alike offer clear, reserve, insert
// and shrink_to_fit. Once the file is open, outcomes go into `result` rather than being returned,
// so every path reaches the one close below.
template <class Bytes>
WholeFile::Result readInto(const std::string& path, Bytes& bytes, std::uint64_t limit) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // ENOTDIR means a parent in the path is itself a file, as in "a.txt/b", so nothing can exist
    // there and it counts as missing.
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? WholeFile::Result::MISSING : WholeFile::Result::UNREADABLE;
    struct stat info {};
    WholeFile::Result result = WholeFile::Result::OK;
    if (::fstat(fd, &info) != 0) {
        result = WholeFile::Result::UNREADABLE;
    } else if (S_ISDIR(info.st_mode)) {
        result = WholeFile::Result::FOLDER;
    } else if (S_ISREG(info.st_mode) && std::uint64_t(info.st_size) > limit) {
        // A size equal to the limit passes. Pipes and devices skip this test because their st_size
        // does not tell how much they will deliver.
        result = WholeFile::Result::TOO_LARGE;
    } else {
        try {
            // A regular file is read in one allocation of its size; anything else grows as it comes.
            if (S_ISREG(info.st_mode)) bytes.reserve(std::size_t(info.st_size));
            char chunk[64 * 1024];
            for (;;) {
                const ssize_t n = ::read(fd, chunk, sizeof chunk);
                // A signal arrived before any data was read; nothing is lost, so the read is tried
                // again.
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    result = WholeFile::Result::UNREADABLE;
                    break;
                }
                if (n == 0) break;
                // Tested before appending, so `bytes` never exceeds the limit, even if a regular
                // file grew after fstat. With a limit of 100000, a first chunk of 65536 is kept
                // and a second full one (131072 in total) is refused.
                if (bytes.size() + std::uint64_t(n) > limit) {
                    result = WholeFile::Result::TOO_LARGE;
                    break;
                }
                bytes.insert(bytes.end(), chunk, chunk + n);
            }
        } catch (const std::bad_alloc&) {
            result = WholeFile::Result::NO_MEMORY;
        }
    }
    ::close(fd);
    if (result != WholeFile::Result::OK) {
        // Drops a partial read; clear alone would keep the capacity already reserved.
        bytes.clear();
        bytes.shrink_to_fit();
    }
    return result;
}

std::string mebibytes(std::uint64_t bytes) {
    // Only exact multiples are shortened, so the message never rounds the limit: 33554432 gives
    // "32 MiB", 1500000 stays "1500000 bytes".
    if (bytes % (std::uint64_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

} // namespace

WholeFile::Result WholeFile::read(const std::string& path, std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
    return readInto(path, bytes, limit);
}

WholeFile::Result WholeFile::read(const std::string& path, std::string& bytes, std::uint64_t limit) {
    return readInto(path, bytes, limit);
}

std::string WholeFile::describe(Result result, std::uint64_t limit) {
    switch (result) {
    case Result::OK: return "was read";
    case Result::MISSING: return "does not exist";
    case Result::FOLDER: return "is a folder, not a file";
    case Result::TOO_LARGE: return "is larger than " + mebibytes(limit) + ", the most the program reads";
    case Result::NO_MEMORY: return "does not fit in the memory left";
    case Result::UNREADABLE: return "cannot be read";
    }
    return "cannot be read";
}

} // namespace ve
