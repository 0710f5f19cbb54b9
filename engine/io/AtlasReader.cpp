// Text atlas parsing: a line-by-line state machine over pages and regions.
#include "engine/io/AtlasReader.h"

#include <cstdlib>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace ve {

namespace {

// Carriage returns count as blanks, so text with Windows line ends parses the same. An all-blank
// string gives an empty one.
std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Comma-separated integers; false when any part is not a number.
bool parseInts(const std::string& value, std::vector<int>& out) {
    // Earlier contents are dropped even when parsing then fails. "2, 4" gives 2 and 4, "2,,4"
    // fails on the empty part, and "2," gives just 2 because getline yields no part after a final
    // comma.
    out.clear();
    std::stringstream parts(value);
    std::string part;
    while (std::getline(parts, part, ',')) {
        std::string t = trim(part);
        if (t.empty()) return false;
        char* end = nullptr;
        long v = std::strtol(t.c_str(), &end, 10);
        // The whole part must be a number. The range also turns away values strtol clamped on
        // overflow and keeps the conversion to int exact.
        if (*end != '\0' || v < -1000000 || v > 1000000) return false;
        out.push_back(int(v));
    }
    return !out.empty();
}

} // namespace

// Returns the first region of that name, or null. The pointer leads into the regions vector and is
// valid only while that vector is unchanged.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    for (const AtlasRegion& r : regions) {
        if (r.name == name) return &r;
    }
    return nullptr;
}

// A line without a colon is a name: a page at the start or after a blank line, otherwise a region.
// A line with a colon sets a value on the current region, or on the last page when there is none.
std::optional<Atlas> AtlasReader::parse(const std::string& text) {
    Atlas atlas;
    std::stringstream lines(text);
    std::string raw;
    bool expectPage = true;
    AtlasRegion* region = nullptr;
    std::vector<char> origGiven;  // per region: orig was given, so size must not overwrite it
    std::vector<int> numbers;

    while (std::getline(lines, raw)) {
        std::string line = trim(raw);
        if (line.empty()) {
            expectPage = true;
            region = nullptr;
            continue;
        }
        auto colon = line.find(':');
        if (colon == std::string::npos) {
            if (expectPage) {
                atlas.pages.push_back(AtlasPage{line, 0, 0});
                expectPage = false;
                region = nullptr;
            } else {
                atlas.regions.push_back(AtlasRegion{});
                origGiven.push_back(0);
                // Taken anew after each push_back, which may move the vector's elements.
                region = &atlas.regions.back();
                region->name = line;
                region->page = int(atlas.pages.size()) - 1;
            }
            continue;
        }
        if (atlas.pages.empty()) return std::nullopt;  // settings before any page
        // After a blank line, a setting goes to the last page and also ends the wait for a page
        // name, so the next bare name is a region.
        expectPage = false;
        std::string key = trim(line.substr(0, colon));
        std::string value = trim(line.substr(colon + 1));

        if (!region) {
            if (key == "size") {
                if (!parseInts(value, numbers) || numbers.size() != 2) return std::nullopt;
                atlas.pages.back().width = numbers[0];
                atlas.pages.back().height = numbers[1];
            }
            continue;  // format, filter, repeat, pma, scale: not needed to draw
        }

        // origGiven grows together with regions, so its last entry belongs to the current region.
        char& hasOrig = origGiven.back();
        if (key == "rotate") {
            region->rotate = value == "true" || value == "90";
        } else if (key == "index") {
            if (!parseInts(value, numbers) || numbers.size() != 1) return std::nullopt;
            region->index = numbers[0];
        } else if (key == "xy" || key == "size" || key == "orig" || key == "offset" || key == "bounds" ||
                   key == "offsets") {
            std::size_t want = (key == "bounds" || key == "offsets") ? 4 : 2;
            if (!parseInts(value, numbers) || numbers.size() != want) return std::nullopt;
            if (key == "xy") {
                region->x = numbers[0];
                region->y = numbers[1];
            } else if (key == "size" || key == "bounds") {
                // For "bounds" the size follows the position: "2,4,30,40" gives x 2, y 4, width
                // 30, height 40. For "size" it starts at index 0.
                std::size_t k = key == "bounds" ? 2 : 0;
                if (k) {
                    region->x = numbers[0];
                    region->y = numbers[1];
                }
                region->width = numbers[k];
                region->height = numbers[k + 1];
                // Without an original size the packed size stands in for it. The flag makes the
                // result the same whether orig comes before or after size.
                if (!hasOrig) {
                    region->origWidth = region->width;
                    region->origHeight = region->height;
                }
            } else if (key == "orig") {
                region->origWidth = numbers[0];
                region->origHeight = numbers[1];
                hasOrig = 1;
            } else if (key == "offset") {
                region->offsetX = numbers[0];
                region->offsetY = numbers[1];
            } else {
                region->offsetX = numbers[0];
                region->offsetY = numbers[1];
                region->origWidth = numbers[2];
                region->origHeight = numbers[3];
                hasOrig = 1;
            }
        }
        // Checked after every region setting; positions and offsets may be negative, sizes may
        // not.
        if (region->width < 0 || region->height < 0 || region->origWidth < 0 || region->origHeight < 0) {
            return std::nullopt;
        }
    }
    if (atlas.pages.empty()) return std::nullopt;
    return atlas;
}

std::optional<Atlas> AtlasReader::load(const std::string& name) {
    auto text = FileUtils::getInstance().getStringFromFile(name);
    if (!text) {
        // Only a missing file is logged here; another read failure returns none without a message
        // from this method.
        if (FileUtils::getInstance().wasMissing(name)) log::enginef("atlas not found: %s", name.c_str());
        return std::nullopt;
    }
    auto atlas = parse(*text);
    if (!atlas) log::enginef("atlas cannot be read: %s", name.c_str());
    return atlas;
}

} // namespace ve
