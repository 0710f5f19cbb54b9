// Asset look-up: a name is searched in each search folder in order (the --assets folders first, then the
// built-in pack). Names are relative: an absolute name or one with a ".." part is refused, so that asset
// names read from files cannot reach outside the asset folders.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ve {

class FileUtils {
public:
    static FileUtils& getInstance();

    // New folders start a new run: files refused before may be told about again.
    void setSearchPaths(const std::vector<std::string>& folders);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    void addSearchPath(const std::string& folder, bool front = false);

    // The first existing file for the name, or empty.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // The file's bytes; none when it is missing (no log line: the caller logs what it was loading), and
    // none with one log line when it is over WholeFile::MAX_BYTES or cannot be read or held in memory.
    std::optional<std::vector<std::uint8_t>> getDataFromFile(const std::string& name) const;
    std::optional<std::string> getStringFromFile(const std::string& name) const;
    // After a read that gave no bytes: true when there was no file to read, so the caller's own "missing"
    // line is the only one; false when the file is there and was refused, which has had its line already.
    bool wasMissing(const std::string& name) const;

    // True the first time a path is refused (so its log line is written once).
    bool noteRefusal(const std::string& path) const;

    // The built-in pack beside the program ("assets" next to the executable, else the build's folder).
    static std::string builtinAssetFolder();

private:
    std::vector<std::string> _searchPaths;
    mutable std::set<std::string> _refused;
};

} // namespace ve
