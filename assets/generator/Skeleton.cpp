/*
 * Turns one manifest entry into a skeleton JSON text, an atlas text and the placement of every
 * picture on the atlas page. Bones are read first; they fill the name sets, the slots, the default
 * skin and the list of regions. Animations are read next and checked against those names, so a
 * timeline cannot refer to an unknown bone, slot or attachment. Packing comes last, once all
 * regions are known, and the atlas text is written from the positions it assigns.
 */
#include "Skeleton.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace gen {

namespace {

using nlohmann::json;

// One attachment picture and its top-left corner on the page; x and y hold no real place until
// pack has run.
struct Region {
    std::string name;
    PictureRecipe picture;
    int x = 0, y = 0;
};

// Shelf packing: tallest first, rows of a fixed width, two pixels of padding around every region.
void pack(std::vector<Region>& regions, int& width, int& height) {
    // The gap keeps linear filtering from mixing in pixels of a neighbouring picture.
    constexpr int PAD = 2;
    int widest = 0;
    long area = 0;
    for (const Region& r : regions) {
        // Counts padding on both sides, so a picture placed at the start of a row is sure to fit.
        widest = std::max(widest, r.picture.width + 2 * PAD);
        area += static_cast<long>(r.picture.width + PAD) * (r.picture.height + PAD);
    }
    // Doubles until the widest picture fits and a square of that width covers the summed area. A
    // picture 300 wide needs 304, which gives 512. The long casts keep the products from being
    // computed as int.
    width = 256;
    while (width < widest || static_cast<long>(width) * width < area) width *= 2;
    // Sorting pointers leaves the regions themselves in manifest order, which the atlas text
    // follows. The vector must not grow while they are in use.
    std::vector<Region*> order;
    for (Region& r : regions) order.push_back(&r);
    std::stable_sort(order.begin(), order.end(),
                     [](const Region* a, const Region* b) { return a->picture.height > b->picture.height; });
    int x = PAD, y = PAD, rowHeight = 0;
    for (Region* r : order) {
        // With width 256 and pictures 100 wide, the first two go to x 2 and 104; the third would
        // need 206 + 100 + 2 = 308 and opens a new row.
        if (x + r->picture.width + PAD > width) {
            x = PAD;
            y += rowHeight + PAD;
            rowHeight = 0;
        }
        r->x = x;
        r->y = y;
        x += r->picture.width + PAD;
        rowHeight = std::max(rowHeight, r->picture.height);
    }
    // The height is whatever the rows used, not a power of two; with no regions it is 4.
    height = y + rowHeight + PAD;
}

// Turns positional keys into named ones: [0.5, 30] under "rotate" becomes time 0.5 and angle 30. A
// key with too few numbers throws from at(). An attachment name is copied as JSON, so null
// survives and empties the slot.
json keyList(const json& keys, const std::string& kind, const std::string& where) {
    json out = json::array();
    for (const json& k : keys) {
        json e;
        e["time"] = k.at(0).get<double>();
        if (kind == "rotate") e["angle"] = k.at(1).get<double>();
        else if (kind == "translate" || kind == "scale") {
            e["x"] = k.at(1).get<double>();
            e["y"] = k.at(2).get<double>();
        } else if (kind == "attachment") e["name"] = k.at(1);
        else if (kind == "color") e["color"] = k.at(1).get<std::string>();
        else throw std::runtime_error(where + ": unknown timeline \"" + kind + "\"");
        out.push_back(e);
    }
    return out;
}

} // namespace

SkeletonFiles buildSkeleton(const json& entry) {
    const std::string name = entry.at("name").get<std::string>();
    SkeletonFiles files;
    files.pageFile = name + ".png";

    // The root is added here, so bones without a parent have one to hang on; an entry that defines
    // "root" itself is refused as a duplicate.
    json bones = json::array({json{{"name", "root"}}});
    json slots = json::array();
    json skin = json::object();
    std::vector<Region> regions;
    std::set<std::string> boneNames{"root"}, attachmentNames;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;

    auto addAttachment = [&](const std::string& slot, const std::string& att, const json& spec, const json& offset,
                             float turn) {
        // Names must be unique across the whole skeleton, not just within a slot, because they
        // also name the regions of the shared atlas.
        if (!attachmentNames.insert(att).second) throw std::runtime_error(name + ": attachment \"" + att + "\" twice");
        PictureRecipe pic = readPicture(spec);
        // The attachment name replaces any "file" given in the drawing.
        pic.file = att;
        const float ox = offset.is_array() ? offset.at(0).get<float>() : 0.f;
        const float oy = offset.is_array() ? offset.at(1).get<float>() : 0.f;
        skin[slot][att] = {{"x", ox}, {"y", oy}, {"rotation", turn}, {"width", pic.width}, {"height", pic.height},
                           {"scaleX", 1}, {"scaleY", 1}};
        regions.push_back({att, pic});
    };

    for (const json& b : entry.at("bones")) {
        const std::string bone = b.at("name").get<std::string>();
        const std::string parent = b.value("parent", std::string("root"));
        // The set holds only bones read so far, so this refuses both an unknown parent and one
        // listed later.
        if (!boneNames.count(parent)) throw std::runtime_error(name + ": bone \"" + bone + "\" before its parent");
        if (!boneNames.insert(bone).second) throw std::runtime_error(name + ": bone \"" + bone + "\" twice");
        json out = {{"name", bone}, {"parent", parent}};
        const json at = b.value("at", json::array({0, 0}));
        out["x"] = at.at(0);
        out["y"] = at.at(1);
        out["rotation"] = b.value("rotation", 0.0);
        const json scale = b.value("scale", json::array({1, 1}));
        out["scaleX"] = scale.at(0);
        out["scaleY"] = scale.at(1);
        out["length"] = b.value("length", 0.0);
        bones.push_back(out);
        // A bone without a drawing only moves its children: it gets no slot, and its alts are not
        // read.
        if (!b.contains("draw")) continue;
        addAttachment(bone, bone, b.at("draw"), b.value("offset", json()), b.value("turn", 0.f));
        // Alternatives share the bone's slot and take over its offset and turn unless they give
        // their own.
        for (const json& alt : b.value("alts", json::array()))
            addAttachment(bone, alt.at("name").get<std::string>(), alt.at("draw"), alt.value("offset", b.value("offset", json())),
                          alt.value("turn", b.value("turn", 0.f)));
        json slot = {{"name", bone}, {"bone", bone}, {"color", "ffffffff"}};
        // A null attachment starts the slot empty until a timeline shows something.
        slot["attachment"] = b.value("hidden", false) ? json() : json(bone);
        slots.push_back(slot);
        files.slots.push_back(bone);
        // A rough extent for the header; the engine measures the pose itself.
        const float w = regions.back().picture.width, h = regions.back().picture.height;
        // Allows the full picture size on each side: x 10 and width 40 give -30 to 50. The extent
        // starts at zero, so it always includes the origin.
        minX = std::min(minX, at.at(0).get<float>() - w);
        maxX = std::max(maxX, at.at(0).get<float>() + w);
        minY = std::min(minY, at.at(1).get<float>() - h);
        maxY = std::max(maxY, at.at(1).get<float>() + h);
    }

    json animations = json::object();
    for (const auto& [anim, a] : entry.at("animations").items()) {
        const double duration = a.at("duration").get<double>();
        json out = json::object();
        // Every animation keys the root at its start and end, so it lasts exactly its duration.
        out["bones"]["root"]["rotate"] = json::array({{{"time", 0.0}, {"angle", 0.0}}, {{"time", duration}, {"angle", 0.0}}});
        // Kept as local copies because items() only refers to its object, and looping over a
        // temporary would leave it dangling.
        const json boneTimelines = a.value("bones", json::object()), slotTimelines = a.value("slots", json::object());
        for (const auto& [bone, timelines] : boneTimelines.items()) {
            if (!boneNames.count(bone)) throw std::runtime_error(name + "/" + anim + ": no bone \"" + bone + "\"");
            // The root may be keyed too; its own "rotate" then replaces the two default keys and
            // has to span the duration itself.
            for (const auto& [kind, keys] : timelines.items()) out["bones"][bone][kind] = keyList(keys, kind, name + "/" + anim);
        }
        for (const auto& [slot, timelines] : slotTimelines.items()) {
            // Only bones with a drawing are in this list.
            if (std::find(files.slots.begin(), files.slots.end(), slot) == files.slots.end())
                throw std::runtime_error(name + "/" + anim + ": no slot \"" + slot + "\"");
            for (const auto& [kind, keys] : timelines.items()) {
                // Checked before conversion, so a misspelled name stops the build; null passes
                // because it clears the slot.
                if (kind == "attachment")
                    for (const json& k : keys)
                        if (!k.at(1).is_null() && !attachmentNames.count(k.at(1).get<std::string>()))
                            throw std::runtime_error(name + "/" + anim + ": no attachment " + k.at(1).dump());
                out["slots"][slot][kind] = keyList(keys, kind, name + "/" + anim);
            }
        }
        animations[anim] = out;
        files.animations.push_back(anim);
    }

    json doc;
    doc["skeleton"] = {{"width", maxX - minX}, {"height", maxY - minY}, {"images", ""}};
    doc["bones"] = bones;
    doc["slots"] = slots;
    doc["skins"] = {{"default", skin}};
    doc["animations"] = animations;
    files.jsonText = doc.dump(1) + "\n";

    // The JSON holds sizes but no page positions, so packing can wait until here; the atlas lines
    // below need it.
    pack(regions, files.pageWidth, files.pageHeight);
    std::ostringstream atlas;
    atlas << "\n" << files.pageFile << "\n"
          << "size: " << files.pageWidth << "," << files.pageHeight << "\n"
          << "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (const Region& r : regions) {
        atlas << r.name << "\n  rotate: false\n  xy: " << r.x << ", " << r.y << "\n  size: " << r.picture.width << ", "
              << r.picture.height << "\n  orig: " << r.picture.width << ", " << r.picture.height
              << "\n  offset: 0, 0\n  index: -1\n";
        // Hands over each picture with its place, so the page can be painted to match the atlas.
        files.regions.push_back({r.picture, {r.x, r.y}});
    }
    files.atlasText = atlas.str();
    return files;
}

} // namespace gen
