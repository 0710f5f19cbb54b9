// The asset pack being generated: every file it will hold, collected from all manifest files first and
// written afterwards, so that a picture a scene names can be drawn by any manifest file and a name drawn
// twice is caught before anything is written. It also keeps the index the coverage check reads: the
// numbered series the manifest declares and the node names the game creates at run time.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Painter.h"

namespace gen {

struct ManifestError {
    std::string where, what;
};

class Pack {
public:
    // Reads one manifest file's content; `source` names it in error messages.
    void add(const nlohmann::json& manifest, const std::string& source);
    // Checks cross references (pictures named by scenes, skeleton parents, particle textures).
    void validate();
    // Writes every file into `dir` and removes files there that the pack no longer holds.
    void write(const std::string& dir) const;

    const std::vector<ManifestError>& errors() const { return _errors; }
    std::size_t fileCount() const;

private:
    struct Picture {
        PictureRecipe recipe;
        std::string source;
    };
    void addPicture(const nlohmann::json& spec, const std::string& source);
    void definePicture(PictureRecipe recipe, const std::string& source);
    void addScene(const nlohmann::json& scene, const std::string& source);
    nlohmann::json buildNode(const nlohmann::json& node, const std::map<std::string, int>& vars,
                             const std::string& source, std::vector<std::string>& names);
    void expandNodes(const nlohmann::json& node, const std::map<std::string, int>& vars, const std::string& source,
                     std::vector<std::string>& names, nlohmann::json& into);
    void addSkeleton(const nlohmann::json& skeleton, const std::string& source);
    void addSeries(const std::string& pattern, const std::vector<std::string>& names);
    void error(const std::string& where, const std::string& what) { _errors.push_back({where, what}); }

    std::map<std::string, Picture> _pictures;
    std::map<std::string, std::string> _textFiles;                 // scene files, skeletons, atlases, plists
    std::map<std::string, std::vector<std::uint8_t>> _binaryFiles;  // sounds
    std::map<std::string, std::set<std::string>> _sceneNodes;     // scene file -> node names
    std::map<std::string, std::vector<std::string>> _pictureUses; // picture -> where it is named
    struct AtlasPage {
        std::string file;
        std::vector<std::pair<PictureRecipe, std::pair<int, int>>> regions;  // picture and its place
        int width = 0, height = 0;
    };
    std::vector<AtlasPage> _atlasPages;
    std::map<std::string, std::set<std::string>> _series;
    std::set<std::string> _runtimeNodes;
    std::set<std::string> _frameworkNames;  // tools the shared framework knows that no room here has
    std::map<std::string, std::string> _fileSource;  // generated file -> manifest file that made it
    std::vector<ManifestError> _errors;
};

// Replaces each "%d" in turn by the next value, and "{var}" by the named variable.
std::string expand(const std::string& pattern, const std::vector<int>& values, const std::map<std::string, int>& vars);
// The pattern as the game's code writes it: variables become "%d".
std::string codePattern(const std::string& pattern);

} // namespace gen
