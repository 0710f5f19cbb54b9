// Reads the quoted includes of a source tree and answers the three questions the layering test asks:
// which includes of game/ run against its layers, which engine/ folders include each other round in a
// cycle, and which string literals of a folder name a room's tool or picture.
// Deliberately absent: any knowledge of the build; it reads files as text, so a commented-out include
// does not count and an include behind a preprocessor switch does.
#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layering {

struct Include {
    std::string from;  // source path relative to the root, e.g. "game/services/GameData.cpp"
    std::string to;    // as written, e.g. "game/mediator/GameOther.h"
    bool operator<(const Include& other) const { return from != other.from ? from < other.from : to < other.to; }
    bool operator==(const Include& other) const { return from == other.from && to == other.to; }
};

// Every quoted include of the .h and .cpp files under root/engine and root/game.
std::vector<Include> readIncludes(const std::filesystem::path& root);

// The layer of a path: "game/app", "game/rooms", "game/mediator", "game/services", "game/draw",
// "engine", or "" for anything else.
std::string gameLayer(const std::string& path);
// Includes that point upward or sideways in app -> rooms -> mediator -> services, draw -> engine, and
// any include of game/ or host/ from engine/.
std::vector<Include> againstTheLayers(const std::vector<Include>& includes);

// The folder of an engine path ("engine/scene"), or "" outside engine's folders.
std::string engineFolder(const std::string& path);
// Pairs of engine folders that reach each other through includes (each pair once, in name order),
// with the includes that make up each direction.
struct FolderCycle {
    std::string a, b;
    std::vector<Include> aToB, bToA;
};
std::vector<FolderCycle> engineFolderCycles(const std::vector<Include>& includes);

// String literals (outside comments and include lines) of the .h and .cpp files under root/folder
// that name a room's tool or picture: they carry a room's suffix, or are one of the rooms' names that
// carry none. Keyed by file, in order of appearance.
std::map<std::string, std::vector<std::string>> roomLiterals(const std::filesystem::path& root,
                                                             const std::string& folder);
bool namesARoomsTool(const std::string& literal);

} // namespace layering
