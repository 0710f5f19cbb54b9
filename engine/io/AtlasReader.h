// Reads the usual text texture atlas that comes with a skeleton: one or more pages, each a picture
// file name line followed by "key: value" lines (size, format, filter, repeat, pma), then its regions,
// each a name line followed by "key: value" lines:
//   rotate: true|false|90   the region is stored turned 90° clockwise in the page
//   xy: x, y                top-left corner in the page, in pixels
//   size: w, h              the region's size as shown (stored h × w when rotated)
//   orig: w, h              the untrimmed size (defaults to size)
//   offset: x, y            where the trimmed region sits in the untrimmed one, from its bottom left
//   bounds: x, y, w, h      the newer spelling of xy and size; "offsets: x, y, ow, oh" of offset and orig
//   index: n                frame number of numbered regions (-1 when not numbered)
// Pages are separated by a blank line. Unknown keys are ignored; nothing here loads pictures.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace ve {

struct AtlasPage {
    std::string name;  // the picture file, relative to the atlas file's folder
    int width = 0, height = 0;
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    bool rotate = false;
    int x = 0, y = 0, width = 0, height = 0;
    int origWidth = 0, origHeight = 0;
    int offsetX = 0, offsetY = 0;
    int index = -1;
};

struct Atlas {
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;
    // The first region of that name, or none.
    const AtlasRegion* findRegion(const std::string& name) const;
};

class AtlasReader {
public:
    // None when the text holds no page, or a line cannot be read.
    static std::optional<Atlas> parse(const std::string& text);
    // Through the asset look-up; one log line when missing or malformed.
    static std::optional<Atlas> load(const std::string& name);
};

} // namespace ve
