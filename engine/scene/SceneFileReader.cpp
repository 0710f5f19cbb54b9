// Scene files: our JSON node trees. Fields of the wrong type fall back to their defaults; text that is
// not JSON, or a root that is not a node object, gives no tree. Nesting is bounded for hostile files.
#include "engine/scene/SceneFileReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace ve {
namespace {

using json = nlohmann::json;

constexpr int kMaxDepth = 64;
// Each level of nodes is two levels of JSON (the node and its list of children), and a node's own
// values add a few more.
constexpr int kMaxJsonDepth = 2 * kMaxDepth + 16;

// What pictureNames parsed, kept with the text it came from for the build that follows: a room's scene
// file is looked through while the loading picture shows and built a few frames later, and parsing it is
// the larger part of building it. A document serves a build once, and only of the very same text.
struct Parsed {
    std::string text;
    json document;
};
constexpr std::size_t kParsedKept = 8;

std::map<std::string, Parsed>& parsedAhead() {
    static auto* parsed = new std::map<std::string, Parsed>();
    return *parsed;
}

// The document, or a discarded one when the text is not JSON or nests past the bound (dropped while
// parsing: the tree itself could not be that deep, and turning a registered class's object back into
// text recurses).
json parseBounded(const std::string& text) {
    bool tooDeep = false;
    json document = json::parse(
        text,
        [&tooDeep](int depth, json::parse_event_t, json&) {
            if (depth > kMaxJsonDepth) tooDeep = true;
            return !tooDeep;
        },
        false);
    return tooDeep ? json(json::value_t::discarded) : document;
}

std::map<std::string, SceneFileReader::ClassFactory>& registry() {
    static auto* classes = new std::map<std::string, SceneFileReader::ClassFactory>();
    return *classes;
}

float number(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    double v = it->get<double>();
    return std::isfinite(v) ? float(v) : fallback;
}

int integer(const json& j, const char* key, int fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    double v = it->get<double>();
    if (!std::isfinite(v) || v > 2147483647.0 || v < -2147483648.0) return fallback;
    return int(v);
}

std::string text(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool flag(const json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

bool has(const json& j, const char* key) { return j.find(key) != j.end(); }

std::uint8_t byte(double v) { return std::uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Sheets of this file that failed to load: each has had its one line, so it is not read again for the
// file's other sprites, and their frames are not each reported missing as well.
using FailedSheets = std::set<std::string>;

Node* makeSprite(const json& j, FailedSheets& failedSheets) {
    std::string plist = text(j, "plist"), frame = text(j, "frame"), picture = text(j, "picture");
    Sprite* sprite = nullptr;
    if (!frame.empty()) {
        SpriteFrameCache& frames = SpriteFrameCache::getInstance();
        bool sheetLoaded = plist.empty() || (!failedSheets.count(plist) && frames.addSpriteFramesWithFile(plist));
        if (!sheetLoaded) failedSheets.insert(plist);
        if (SpriteFrame* f = sheetLoaded ? frames.getSpriteFrameByName(frame) : frames.findSpriteFrame(frame))
            sprite = Sprite::createWithSpriteFrame(f);
    } else if (!picture.empty()) {
        sprite = Sprite::create(picture);
    }
    // A missing picture keeps its place in the tree as an empty sprite, so names still resolve;
    // the caches already logged which asset was missing.
    if (!sprite) sprite = Sprite::create();
    if (sprite) {
        sprite->setFlippedX(flag(j, "flipX", false));
        sprite->setFlippedY(flag(j, "flipY", false));
    }
    return sprite;
}

Node* makeNode(const json& j, const std::string& fileName, int depth, bool& malformed, FailedSheets& failedSheets) {
    if (depth > kMaxDepth || !j.is_object()) {
        malformed = true;
        return nullptr;
    }
    std::string className = has(j, "class") ? text(j, "class") : "node";
    Node* node = nullptr;
    bool sprite = false;
    if (className == "node") {
        node = Node::create();
    } else if (className == "sprite") {
        node = makeSprite(j, failedSheets);
        sprite = true;
    } else {
        auto it = registry().find(className);
        if (it != registry().end()) {
            node = it->second(j.dump());
        } else {
            log::enginef("unknown node class \"%s\" in scene file %s", className.c_str(), fileName.c_str());
        }
        if (!node) node = Node::create();  // keeps the name in the tree
    }
    if (!node) return nullptr;

    node->setName(text(j, "name"));
    node->setTag(integer(j, "tag", Node::INVALID_TAG));
    // Plain nodes default to their lower-left corner, sprites to their centre; registered classes
    // keep what their factory chose unless the file says otherwise.
    Vec2 anchor = node->getAnchorPoint();
    if (sprite) anchor = Vec2::ANCHOR_MIDDLE;
    else if (className == "node") anchor = Vec2::ZERO;
    node->setAnchorPoint(Vec2(number(j, "anchorX", anchor.x), number(j, "anchorY", anchor.y)));
    node->setPosition(number(j, "x", 0), number(j, "y", 0));
    if (has(j, "w") || has(j, "h")) {
        const Size& current = node->getContentSize();
        node->setContentSize(Size(number(j, "w", current.width), number(j, "h", current.height)));
    }
    float scale = number(j, "scale", 1);
    node->setScale(number(j, "sx", scale), number(j, "sy", scale));
    node->setRotation(number(j, "rotation", 0));
    node->setSkewX(number(j, "skewX", 0));
    node->setSkewY(number(j, "skewY", 0));
    node->setVisible(flag(j, "visible", true));
    node->setOpacity(byte(number(j, "opacity", 255)));
    auto color = j.find("color");
    if (color != j.end() && color->is_array() && color->size() == 3 && (*color)[0].is_number() &&
        (*color)[1].is_number() && (*color)[2].is_number())
        node->setColor(Color3B(byte((*color)[0].get<double>()), byte((*color)[1].get<double>()),
                               byte((*color)[2].get<double>())));
    node->setUserDataText(text(j, "userData"));
    node->setUserDataInt(integer(j, "userInt", 0));
    node->setUserDataFloat(number(j, "userFloat", 0));

    auto children = j.find("children");
    if (children != j.end() && children->is_array()) {
        for (const json& childJson : *children) {
            Node* child = makeNode(childJson, fileName, depth + 1, malformed, failedSheets);
            if (malformed) return nullptr;  // the caller's tree is released with the pool
            if (child) node->addChild(child, integer(childJson, "z", 0));
        }
    }
    return node;
}

void collectPictures(const json& j, int depth, bool onlyShown, const std::vector<std::string>& shown,
                     std::set<std::string>& seen, std::vector<std::string>& names) {
    if (depth > kMaxDepth || !j.is_object()) return;
    if (onlyShown && !flag(j, "visible", true) &&
        std::find(shown.begin(), shown.end(), text(j, "name")) == shown.end())
        return;
    // As makeSprite: a frame wins over a picture.
    if (text(j, "class") == "sprite" && text(j, "frame").empty()) {
        std::string picture = text(j, "picture");
        if (!picture.empty() && seen.insert(picture).second) names.push_back(std::move(picture));
    }
    auto children = j.find("children");
    if (children != j.end() && children->is_array())
        for (const json& child : *children) collectPictures(child, depth + 1, onlyShown, shown, seen, names);
}

Node* createNodeFromDocument(json& document, const std::string& nameForLog) {
    if (document.is_discarded() || !document.is_object() || !document.contains("root") ||
        !document["root"].is_object()) {
        log::enginef("malformed scene file %s", nameForLog.c_str());
        return nullptr;
    }
    bool malformed = false;
    FailedSheets failedSheets;
    Node* root = makeNode(document["root"], nameForLog, 0, malformed, failedSheets);
    if (malformed || !root) {
        log::enginef("malformed scene file %s", nameForLog.c_str());
        return nullptr;
    }
    return root;
}

} // namespace

std::vector<std::string> SceneFileReader::pictureNames(const std::string& name, bool onlyShown,
                                                       const std::vector<std::string>& shown) {
    auto contents = FileUtils::getInstance().getStringFromFile(name);
    if (!contents) return {};
    auto& parsed = parsedAhead();
    auto kept = parsed.find(name);
    if (kept == parsed.end() || kept->second.text != *contents) {
        json document = parseBounded(*contents);
        if (document.is_discarded() || !document.is_object() || !document.contains("root")) return {};
        if (parsed.size() >= kParsedKept) parsed.clear();
        kept = parsed.insert_or_assign(name, Parsed{std::move(*contents), std::move(document)}).first;
    }
    std::set<std::string> seen;
    std::vector<std::string> names;
    collectPictures(kept->second.document["root"], 0, onlyShown, shown, seen, names);
    return names;
}

void SceneFileReader::forgetParsed() { parsedAhead().clear(); }

Node* SceneFileReader::createNode(const std::string& name) {
    auto contents = FileUtils::getInstance().getStringFromFile(name);
    if (!contents) {
        if (FileUtils::getInstance().wasMissing(name)) log::enginef("missing scene file %s", name.c_str());
        return nullptr;
    }
    auto& parsed = parsedAhead();
    auto kept = parsed.find(name);
    if (kept == parsed.end()) return createNodeFromText(*contents, name);
    Parsed ahead = std::move(kept->second);
    parsed.erase(kept);
    return ahead.text == *contents ? createNodeFromDocument(ahead.document, name) : createNodeFromText(*contents, name);
}

Node* SceneFileReader::createNodeFromText(const std::string& jsonText, const std::string& nameForLog) {
    json document = parseBounded(jsonText);
    return createNodeFromDocument(document, nameForLog);
}

void SceneFileReader::registerClass(const std::string& className, ClassFactory factory) {
    registry()[className] = std::move(factory);
}

} // namespace ve
