/*
 * Decides at construction where a run's pictures go, and at the end whether a folder made for them
 * is kept. The constructor leaves a root, an error or, for a window without --pictures, neither.
 * finish() acts once; the destructor calls it too, so an early exit also removes an unused folder.
 */
#include "host/desktop/ExportFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host/desktop/Options.h"

ExportFolder::ExportFolder(const Options& options, bool headless) {
    if (!options.pictures.empty()) {
        _root = options.pictures;
        return;
    }
    if (!headless) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-pictures-XXXXXX";
    // mkdtemp() writes the chosen name over the X's, so it gets a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        _error = "cannot make a folder for the run's pictures in '" + pattern.substr(0, pattern.rfind('/')) +
                 "': " + std::strerror(errno);
        return;
    }
    _root = name.data();
    _temporary = true;
}

ExportFolder::~ExportFolder() { finish(); }

std::string ExportFolder::finish() {
    if (_finished || !_temporary) return {};
    _finished = true;
    std::error_code ec;
    // Only a folder left as it was made goes; anything in it is the run's output.
    if (std::filesystem::is_empty(*_root, ec) && !ec) {
        std::filesystem::remove(*_root, ec);
        return {};
    }
    return "pictures of this run are in '" + *_root + "'";
}
