// Sheet frames from property lists. Frame rectangles are read as the common sheet formats write them:
// format 0 plain numbers, formats 1 and 2 "{{x,y},{w,h}}" texts (2 adds rotation), format 3 with
// texture/sprite keys and aliases.
#include "engine/scene/SpriteFrameCache.h"

#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PlistReader.h"
#include "engine/scene/TextureCache.h"

namespace ve {
namespace {

// Numbers of a text such as "{{1,2},{3,4}}", in order; empty when anything else is in it.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
            continue;
        }
        char* end = nullptr;
        float v = std::strtof(p, &end);
        if (end == p) return {};
        numbers.push_back(v);
        p = end;
    }
    return numbers;
}

// Holds for text with exactly four numbers, so "{{2,4},{30,16}}" becomes x 2, y 4, width 30,
// height 16. Brackets are skipped like commas and not matched; only the count and the order
// matter. On failure `out` is left untouched.
bool readRect(const Value& v, Rect& out) {
    auto n = numbersIn(v.asText());
    if (n.size() != 4) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

// Writes `a` and `b` only once both numbers are read, so a caller's defaults survive a text that
// fails.
bool readPair(const Value& v, float& a, float& b) {
    auto n = numbersIn(v.asText());
    if (n.size() != 2) return false;
    a = n[0];
    b = n[1];
    return true;
}

struct FrameData {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
};

// Fills `f` from one frame entry according to the sheet's format. An absent optional key keeps a
// default, but a key that is present with unreadable text fails the frame, and with it the whole
// sheet. The sign of the sizes is left for the caller to check.
bool readFrame(const Value& d, int format, FrameData& f) {
    if (!d.isMap()) return false;
    switch (format) {
    case 0:
        f.rect = Rect(d["x"].asFloat(), d["y"].asFloat(), d["width"].asFloat(), d["height"].asFloat());
        f.offset = Vec2(d["offsetX"].asFloat(), d["offsetY"].asFloat());
        f.original = Size(d["originalWidth"].asFloat(), d["originalHeight"].asFloat());
        // Untrimmed entries may leave the original size out; both values then read as 0 and the
        // rectangle's own size stands in.
        if (f.original.width == 0 && f.original.height == 0) f.original = f.rect.size;
        return true;
    case 1:
    case 2: {
        if (!readRect(d["frame"], f.rect)) return false;
        // Rotation counts from format 2 on; a "rotated" key in a format 1 sheet is ignored.
        f.rotated = format == 2 && d["rotated"].asBool();
        if (!d["offset"].isNull() && !readPair(d["offset"], f.offset.x, f.offset.y)) return false;
        // Set before the optional "sourceSize" is read, so a frame without that key counts as
        // untrimmed.
        f.original = f.rect.size;
        if (!d["sourceSize"].isNull() && !readPair(d["sourceSize"], f.original.width, f.original.height))
            return false;
        return true;
    }
    case 3: {
        if (!readRect(d["textureRect"], f.rect)) return false;
        f.rotated = d["textureRotated"].asBool();
        if (!d["spriteOffset"].isNull() && !readPair(d["spriteOffset"], f.offset.x, f.offset.y)) return false;
        f.original = f.rect.size;
        if (!d["spriteSourceSize"].isNull() &&
            !readPair(d["spriteSourceSize"], f.original.width, f.original.height))
            return false;
        return true;
    }
    default:
        return false;
    }
}

// Keeps the slash so that a file name can be appended directly: "ui/a/b.plist" gives "ui/a/", and
// a bare "b.plist" gives an empty text.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    // Allocated on first use and not deleted, so the cache is still there for code that runs
    // during static destruction at exit.
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return *cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // Only a sheet that loaded completely is in this set, so a failed one is read again at the
    // next call.
    if (_loadedSheets.count(plist)) return true;
    auto text = FileUtils::getInstance().getStringFromFile(plist);
    if (!text) {
        if (FileUtils::getInstance().wasMissing(plist)) log::enginef("missing sheet %s", plist.c_str());
        return false;
    }
    auto root = PlistReader::parse(*text);
    if (!root || !root->isMap() || !(*root)["frames"].isMap()) {
        log::enginef("malformed sheet %s", plist.c_str());
        return false;
    }
    const Value& metadata = (*root)["metadata"];
    // A sheet that names no format is read as format 0, the plain-number layout.
    int format = metadata["format"].isNull() ? 0 : metadata["format"].asInt();
    if (format < 0 || format > 3) {
        log::enginef("malformed sheet %s", plist.c_str());
        return false;
    }

    // Read every frame first so that a bad sheet adds nothing.
    std::vector<std::pair<std::string, FrameData>> frames;
    for (const auto& [name, data] : (*root)["frames"].asMap()) {
        FrameData f;
        if (!readFrame(data, format, f) || f.rect.size.width < 0 || f.rect.size.height < 0) {
            log::enginef("malformed sheet %s", plist.c_str());
            return false;
        }
        frames.emplace_back(name, f);
        if (format == 3)
            for (const Value& alias : data["aliases"].asVector()) frames.emplace_back(alias.asText(), f);
    }

    std::string textureName = metadata["textureFileName"].asText();
    // "textureFileName" wins over "realTextureFileName"; the name derived from the list is the
    // last resort.
    if (textureName.empty()) textureName = metadata["realTextureFileName"].asText();
    if (textureName.empty()) {
        textureName = plist;
        std::size_t dot = textureName.rfind('.');
        // The dot is cut only when no slash follows it, so that a dot in a folder name is not
        // taken for an extension: "ui/hero.plist" becomes "ui/hero.png", while "maps.v2/hero"
        // becomes "maps.v2/hero.png".
        if (dot != std::string::npos && textureName.find('/', dot) == std::string::npos) textureName.resize(dot);
        textureName += ".png";
    } else {
        // A name from the metadata is relative to the sheet's folder, not to the root:
        // "ui/hero.plist" naming "h.png" loads "ui/h.png".
        textureName = folderOf(plist) + textureName;
    }
    // Loaded before any frame is registered, so a sheet without its picture adds no frames and is
    // not marked as loaded.
    Texture2D* texture = TextureCache::getInstance().addImage(textureName);
    if (!texture) return false;  // the texture cache wrote the line

    for (auto& [name, f] : frames) {
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, f.rect, f.rotated, f.offset, f.original);
        addSpriteFrame(frame, name);
    }
    _loadedSheets.insert(plist);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _loadedSheets.count(plist) > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    // Retained before the old entry is released: adding the same frame again under its own name
    // could otherwise destroy it in between.
    frame->retain();
    // A frame keeps the first name it was given, even when it is added under a second one.
    if (frame->getName().empty()) frame->setName(name);
    auto it = _frames.find(name);
    // A name already known is taken over by the newer frame, also when the two come from different
    // sheets. Only the cache's reference on the old frame goes; a holder with its own reference
    // keeps it.
    if (it != _frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _frames[name] = frame;
    }
    _missingReported.erase(name);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    SpriteFrame* frame = findSpriteFrame(name);
    // insert() reports true only the first time a name goes in, which limits the log to one line
    // per name. The set is mutable so that this const lookup can record it.
    if (!frame && _missingReported.insert(name).second) log::enginef("missing sheet frame %s", name.c_str());
    return frame;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = _frames.find(name);
    return it != _frames.end() ? it->second : nullptr;
}

void SpriteFrameCache::removeSpriteFrames() {
    // The map is emptied before the frames are released, so anything a release sets off finds an
    // empty cache and not entries about to die. Forgetting the loaded sheets as well is what lets
    // them be loaded again.
    auto frames = std::move(_frames);
    _frames.clear();
    _loadedSheets.clear();
    _missingReported.clear();
    for (auto& [name, frame] : frames) frame->release();
}

} // namespace ve
