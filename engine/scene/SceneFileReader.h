// Loads editor scene files (our JSON layout under the names the game uses, such as "dressup.csb").
//
// Layout: {"version":1,"root":NODE}, where NODE is an object with
//   "class"    "node" | "sprite" (others registered by name, e.g. "particle", "skeleton"); default "node"
//   "name", "tag", "z"                  text, int (default -1), int (default 0)
//   "x","y"                             position in the parent (default 0)
//   "anchorX","anchorY"                 default 0 for "node", 0.5 for "sprite"
//   "w","h"                             content size (sprites default to their picture's size)
//   "sx","sy" or "scale"                scale (default 1)
//   "rotation", "skewX", "skewY"        degrees (default 0)
//   "visible"                           default true
//   "opacity"                           0..255, default 255
//   "color"                             [r,g,b], default [255,255,255]
//   "flipX","flipY"                     sprites only
//   "picture"                           a picture file for a sprite
//   "plist","frame"                     a sheet and one of its frames for a sprite ("frame" alone: a frame
//                                       already in the frame cache)
//   "userData"                          the node's user-data text
//   "userInt", "userFloat"              the other user data
//   "children"                          [NODE...] in child order
// A sprite whose picture is missing is loaded as an empty sprite with the node's size, so the tree's
// names stay in place; one log line says which picture was missing. Malformed JSON gives none.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace ve {

class Node;
class Value;

class SceneFileReader {
public:
    // The loaded tree's root (handed to the release pool), or none with one log line.
    static Node* createNode(const std::string& name);
    static Node* createNodeFromText(const std::string& json, const std::string& nameForLog);

    // The picture files the file's sprites would load, each once in file order, read without building
    // the tree, so that their decoding can begin before the tree is built. With `onlyShown`, a node the
    // file hides (and all below it) is left out unless its name is in `shown`. A missing or malformed
    // file gives none and no log line: building it logs.
    // The file parsed for this is kept for a createNode of it that follows (a few at most), so that the
    // file is not parsed twice.
    static std::vector<std::string> pictureNames(const std::string& name, bool onlyShown = false,
                                                 const std::vector<std::string>& shown = {});
    // Drops the files kept parsed.
    static void forgetParsed();

    // Makes the node of a registered class from its JSON object text (the common fields are applied after).
    using ClassFactory = std::function<Node*(const std::string& nodeJson)>;
    static void registerClass(const std::string& className, ClassFactory factory);
};

} // namespace ve
