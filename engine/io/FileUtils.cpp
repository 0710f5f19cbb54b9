// Asset look-up through the search folders, refusing names that could leave them.
#include "engine/io/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/io/WholeFile.h"

#ifndef VELMORA_BUILD_ASSETS
#define VELMORA_BUILD_ASSETS "assets"
#endif

namespace ve {
namespace {

// stat follows symbolic links, so a link to a regular file passes; a missing or unreachable path
// makes stat fail and counts as no file.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Relative names only, without any ".." part, so a name read from an asset cannot point elsewhere.
bool isSafeName(const std::string& name) {
    // An empty name would join to the folder itself. A leading backslash is refused like a slash,
    // since both count as separators below.
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    // The file calls take C strings and stop at the first zero byte, so without this test the name
    // checked here and the file opened could differ.
    if (name.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    // Walks the parts between separators. For "a/../b" the first part is "a" (0 to 1), the next
    // start is 2, and the part from 2 to 4 is "..", so the name is refused. Whole parts are
    // compared, so "a..b" passes.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

} // namespace

FileUtils& FileUtils::getInstance() {
    // Built once on first use and never deleted, so other static objects can still use it while
    // the program exits. The built-in folder is the only search path at the start.
    static FileUtils* instance = [] {
        auto* f = new FileUtils();
        f->_searchPaths.push_back(builtinAssetFolder());
        return f;
    }();
    return *instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& folders) {
    _searchPaths = folders;
    _refused.clear();
}

bool FileUtils::noteRefusal(const std::string& path) const { return _refused.insert(path).second; }

void FileUtils::addSearchPath(const std::string& folder, bool front) {
    if (folder.empty()) return;
    // A folder already listed keeps its place, even when front is true.
    for (const std::string& existing : _searchPaths)
        if (existing == folder) return;
    if (front)
        _searchPaths.insert(_searchPaths.begin(), folder);
    else
        _searchPaths.push_back(folder);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (!isSafeName(name)) return {};
    for (const std::string& folder : _searchPaths) {
        // An empty folder, possible only through setSearchPaths, leaves the name relative to the
        // working directory. "pack" and "pack/" both give "pack/a.png".
        std::string path = folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
        if (isRegularFile(path)) return path;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

bool FileUtils::wasMissing(const std::string& name) const { return !isFileExist(name); }

namespace {

// Read straight into the kind of buffer the caller wants, so a large file is never held twice.
template <class Bytes>
std::optional<Bytes> readAsset(const FileUtils& files, const std::string& name) {
    const std::string path = files.fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    Bytes bytes;
    const WholeFile::Result result = WholeFile::read(path, bytes);
    if (result == WholeFile::Result::OK) return bytes;
    // A file that is there but refused says why, once however often it is asked for (a picture is looked
    // at ahead of drawing and again when drawn); the caller's own line then names what it was loading.
    if (result != WholeFile::Result::MISSING && files.noteRefusal(path))
        log::enginef("asset file %s %s; not read", name.c_str(), WholeFile::describe(result).c_str());
    return std::nullopt;
}

} // namespace

std::optional<std::vector<std::uint8_t>> FileUtils::getDataFromFile(const std::string& name) const {
    return readAsset<std::vector<std::uint8_t>>(*this, name);
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    return readAsset<std::string>(*this, name);
}

std::string FileUtils::builtinAssetFolder() {
    char buffer[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. A
    // failure returns -1 and falls through to the build's folder.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) {
        std::string exe(buffer, std::size_t(n));
        std::size_t slash = exe.rfind('/');
        if (slash != std::string::npos) {
            std::string folder = exe.substr(0, slash) + "/assets";
            if (isDirectory(folder)) return folder;
        }
    }
    return VELMORA_BUILD_ASSETS;
}

} // namespace ve
