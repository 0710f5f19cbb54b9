// Sheet frames by name, loaded from sheet property lists (the common "frames"/"metadata" layout,
// formats 0 to 3). The sheet's texture is the picture named in its metadata, or the list's name with .png.
#pragma once
#include <map>
#include <set>
#include <string>

#include "engine/scene/SpriteFrame.h"

namespace ve {

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();
    // Loads every frame of the sheet once; false (and one log line) when it cannot be read.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // None (and one log line) when no sheet loaded so far has the frame.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // The same without the line, for a frame whose sheet failed to load and has had its line.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    void removeSpriteFrames();

private:
    std::map<std::string, SpriteFrame*> _frames;  // one reference held on each
    std::set<std::string> _loadedSheets;
    mutable std::set<std::string> _missingReported;  // each missing frame name is logged once
};

} // namespace ve
