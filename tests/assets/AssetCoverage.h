// The asset coverage check: which asset and node names the game's source uses, and which of them the
// generated pack lacks. The names are read from the source text by the rules below, so a check never
// needs the game to reach the code that uses a name.
//
// | rule      | what in the source                                                   | what must be in the pack                    |
// |-----------|----------------------------------------------------------------------|---------------------------------------------|
// | file      | a string literal ending in .png .mp3 .csb .json .atlas .plist         | that file                                   |
// | platform  | getPlatformPlist("x")                                                | x_android.plist                             |
// | skeleton  | "x" + ".json" / ".atlas", or the first literal of a call whose name   | x.json and x.atlas                          |
// |           | contains "keleton" when it has no extension                          |                                             |
// | node      | literals inside getChildByName, getNodeFromParent, getSpriteFromParent,| a node of that name in some scene file, a   |
// |           | findDescendantByName, removeChildByName, seekNodeByName              | name the code gives with setName("x"), or   |
// |           |                                                                      | one the manifest lists as made at run time  |
// | room name | a name-like literal ending in a room suffix (_dressup, _liliaoshi,    | a node in some scene file, or a file of     |
// |           | _liaolishi, _yueqi, _dongwu, dongwu), such as a tool name compared   | that base name                              |
// | animation | the literal name given to setAnimation / addAnimation                 | an animation of that name in some skeleton  |
// | slot      | the first literal of findSlot / getAttachment / setAttachment         | a slot of that name in some skeleton        |
// | numbered  | a name- or file-like literal holding %d or %s                         | the pattern declared by the manifest (the   |
// |           |                                                                      | pack index), and every name it declares     |
//
// Comments and #include lines are ignored; a literal that is only an extension or a suffix fragment
// (".png", "_android", "_dressup") names nothing.
#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace coverage {

struct SourceFile {
    std::string path, text;
};

struct Use {
    std::string rule, name, where;
    bool operator<(const Use& o) const { return std::tie(rule, name, where) < std::tie(o.rule, o.name, o.where); }
};

struct PackContents {
    std::set<std::string> files, nodes, animations, slots, runtimeNodes;
    std::map<std::string, std::vector<std::string>> series;  // pattern -> declared names
};

std::vector<SourceFile> readSources(const std::filesystem::path& root);
std::set<Use> extractUses(const std::vector<SourceFile>& sources);
PackContents readPack(const std::filesystem::path& dir);
// One readable line per name the pack lacks, such as "game/x.cpp: file \"a.png\" is not in the pack".
std::vector<std::string> findMissing(const std::set<Use>& uses, const PackContents& pack);

} // namespace coverage
