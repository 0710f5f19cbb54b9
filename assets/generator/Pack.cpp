/*
 * Collects manifests into pictures, atlas pages, text files and sounds, then renders them into a
 * folder together with an index. add() reads the sections of one manifest; scenes run through
 * expandNodes() and buildNode(), which call each other down the node tree and define pictures
 * along the way. Pictures and atlas regions stay recipes until write() paints them, while the
 * other contents are built at once. Problems with entries go to error() along with the manifest
 * they came from. validate() belongs after the last add(), because a node may use a picture that a
 * later manifest draws, and before write().
 */
#include "Pack.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "Particles.h"
#include "Skeleton.h"
#include "Synth.h"

namespace gen {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The size a scene's root gets when the scene names none.
constexpr float CANVAS_W = 768, CANVAS_H = 1024;

bool endsWith(const std::string& s, const std::string& tail) {
    // The length check comes first because the subtraction would wrap around for a string shorter
    // than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Applies an index to every text of a picture description that may carry "%d".
json substitute(json j, int value, const std::map<std::string, int>& vars) {
    // One value is passed, so the first "%d" of each string is filled and a second one stays as
    // text.
    if (j.is_string()) return expand(j.get<std::string>(), {value}, vars);
    // Works down through nested values and leaves object keys as they are.
    if (j.is_object() || j.is_array())
        for (auto& item : j) item = substitute(item, value, vars);
    return j;
}

json substituteVars(json j, const std::map<std::string, int>& vars) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // No values are passed, so "%d" survives for a later substitute(). Strings without a brace
        // are returned untouched.
        return s.find('{') != std::string::npos ? json(expand(s, {}, vars)) : j;
    }
    if (j.is_object() || j.is_array())
        for (auto& item : j) item = substituteVars(item, vars);
    return j;
}

} // namespace

// Fills each "%d" with the next value and each "{name}" with its variable: "a%d_{row}" with the
// value 2 and row = 5 gives "a2_5". Inserted numbers are not scanned again.
std::string expand(const std::string& pattern, const std::vector<int>& values, const std::map<std::string, int>& vars) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Once the values run out, further "%d" are copied as they stand.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd' && next < values.size()) {
            out += std::to_string(values[next++]);
            ++i;
        } else if (pattern[i] == '{') {
            const std::size_t close = pattern.find('}', i);
            const std::string var = pattern.substr(i + 1, close - i - 1);
            const auto found = vars.find(var);
            // An unclosed brace or an unknown name is kept as text. Just the brace is copied here,
            // and the loop goes on with the character after it, so a later variable is still
            // found.
            if (close == std::string::npos || found == vars.end()) {
                out += pattern[i];
                continue;
            }
            out += std::to_string(found->second);
            i = close;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// "{word}" (a variable of the manifest) becomes the code's "%d"; any other brace stays as written.
std::string codePattern(const std::string& pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A name counts as a variable if it is non-empty and made of a to z alone.
        // "slot_{row}_{col}" becomes "slot_%d_%d", while "{}" and "{A1}" stay.
        std::size_t close = pattern[i] == '{' ? pattern.find('}', i + 1) : std::string::npos;
        bool variable = close != std::string::npos && close > i + 1;
        for (std::size_t j = i + 1; variable && j < close; ++j) variable = pattern[j] >= 'a' && pattern[j] <= 'z';
        if (variable) {
            out += "%d";
            i = close;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// A missing section counts as empty. Pictures and scenes come before skeletons, so addSkeleton()
// can check its page name against the pictures of the same manifest.
void Pack::add(const json& manifest, const std::string& source) {
    for (const json& p : manifest.value("pictures", json::array())) addPicture(p, source);
    for (const json& s : manifest.value("sounds", json::array())) {
        // Read outside the try block, so a sound without a file name ends add() with an exception
        // instead of a call to error().
        const std::string file = s.at("file").get<std::string>();
        try {
            if (_binaryFiles.count(file)) error(source, "sound " + file + " defined twice");
            // The right side is evaluated first, so a failing synthesize() leaves no empty entry
            // behind.
            _binaryFiles[file] = synthesize(s);
            _fileSource[file] = source;
        } catch (const std::exception& e) {
            error(source, file + ": " + e.what());
        }
    }
    for (const json& s : manifest.value("scenes", json::array())) addScene(s, source);
    for (const json& s : manifest.value("skeletons", json::array())) addSkeleton(s, source);
    for (const json& p : manifest.value("particles", json::array())) {
        const std::string file = p.at("file").get<std::string>();
        try {
            if (_textFiles.count(file)) error(source, "particle list " + file + " defined twice");
            _textFiles[file] = particleList(p);
            _fileSource[file] = source;
            // Records the texture as a use, so validate() reports a particle list whose picture
            // nothing draws.
            _pictureUses[p.value("texture", std::string("particle_glow.png"))].push_back(file);
        } catch (const std::exception& e) {
            error(source, file + ": " + e.what());
        }
    }
    for (const json& s : manifest.value("series", json::array())) {
        const std::string pattern = s.at("pattern").get<std::string>();
        std::vector<std::string> names;
        // A list among the values fills several "%d" at once: [1, 2] turns "a_%d_%d" into "a_1_2".
        // Values, range and words may be combined, and their names add up.
        if (s.contains("values"))
            for (const json& v : s.at("values"))
                names.push_back(v.is_array() ? expand(pattern, v.get<std::vector<int>>(), {}) : expand(pattern, {v.get<int>()}, {}));
        // Both ends of the range are included.
        if (s.contains("range"))
            for (int i = s.at("range").at(0).get<int>(); i <= s.at("range").at(1).get<int>(); ++i)
                names.push_back(expand(pattern, {i}, {}));
        if (s.contains("words"))
            for (const json& w : s.at("words")) {
                std::string n = pattern;
                // The pattern must contain "%s"; without it find() returns npos and replace()
                // throws std::out_of_range.
                n.replace(n.find("%s"), 2, w.get<std::string>());
                names.push_back(n);
            }
        if (names.empty()) error(source, "series " + pattern + " has no values");
        addSeries(pattern, names);
    }
    for (const json& n : manifest.value("runtimeNodes", json::array())) _runtimeNodes.insert(n.get<std::string>());
    for (const json& n : manifest.value("frameworkNames", json::array())) _frameworkNames.insert(n.get<std::string>());
}

// Adds to the names already under the pattern, so several nodes, scenes or manifests can build up
// one series.
void Pack::addSeries(const std::string& pattern, const std::vector<std::string>& names) {
    _series[pattern].insert(names.begin(), names.end());
}

void Pack::definePicture(PictureRecipe recipe, const std::string& source) {
    if (!endsWith(recipe.file, ".png")) {
        error(source, "picture \"" + recipe.file + "\" must end in .png");
        return;
    }
    const auto found = _pictures.find(recipe.file);
    // The first definition stays in place, and the message names the manifest it came from.
    if (found != _pictures.end()) {
        error(source, "picture " + recipe.file + " is drawn twice (also in " + found->second.source + ")");
        return;
    }
    // Copied before the recipe is moved into the map, as its own file name goes with it.
    const std::string file = recipe.file;
    _fileSource[file] = source;
    _pictures[file] = {std::move(recipe), source};
}

void Pack::addPicture(const json& p, const std::string& source) {
    try {
        // Without a range the entry is one picture; with one, each index produces a picture of its
        // own and the names form a series.
        if (!p.contains("range")) {
            definePicture(readPicture(p), source);
            return;
        }
        const int first = p.at("range").at(0).get<int>(), last = p.at("range").at(1).get<int>();
        const std::string pattern = p.at("file").get<std::string>();
        std::vector<std::string> names;
        for (int i = first; i <= last; ++i) {
            json one = p;
            // These keys describe the whole series. They are removed so that the description
            // handed to readPicture() is that of a single picture.
            one.erase("range");
            one.erase("hueStep");
            one.erase("colors");
            one.erase("shapes");
            one.erase("labels");
            one = substitute(one, i, {});
            // The lists are reused from the start when they are shorter than the range: with three
            // labels and the range 1 to 5, the pictures get labels 0, 1, 2, 0, 1.
            if (p.contains("labels")) one["label"] = p.at("labels").at((i - first) % p.at("labels").size());
            if (p.contains("colors")) one["color"] = p.at("colors").at((i - first) % p.at("colors").size());
            if (p.contains("shapes")) one["shape"] = p.at("shapes").at((i - first) % p.at("shapes").size());
            if (p.contains("hueStep")) {
                // The turn counts from the first picture, which keeps the base colour; a step of
                // 30 gives 0, 30, 60 and so on. This replaces a colour taken from "colors", and
                // the text form below carries no alpha.
                const ve::Color4B c = turnHue(parseColor(p.at("color").get<std::string>()), p.at("hueStep").get<float>() * (i - first));
                char buf[16];
                std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
                one["color"] = buf;
            }
            PictureRecipe recipe = readPicture(one);
            // Must come before the move on the next line, which empties the recipe.
            names.push_back(recipe.file);
            definePicture(std::move(recipe), source);
        }
        // Reached if no index threw. After an exception the pictures already defined remain, but
        // the series is not recorded.
        addSeries(pattern, names);
    } catch (const std::exception& e) {
        error(source, p.value("file", std::string("?")) + ": " + e.what());
    }
}

// Appends one node to the list, or one per index when the node has a range. names collects the
// names of the whole scene across the recursion.
void Pack::expandNodes(const json& node, const std::map<std::string, int>& vars, const std::string& source,
                       std::vector<std::string>& names, json& into) {
    if (!node.contains("range")) {
        into.push_back(buildNode(node, vars, source, names));
        return;
    }
    const int first = node.at("range").at(0).get<int>(), last = node.at("range").at(1).get<int>();
    const std::string var = node.value("var", std::string());
    // Nodes drawn under their own names also give a series of pictures the code may name.
    const bool ownPictures = node.contains("draw") && !node.contains("picture") && !node.contains("pattern");
    std::vector<std::string> pictures;
    for (int i = first; i <= last; ++i) {
        // A copy for each index, so the variable is visible to this node and its children but not
        // to its siblings.
        std::map<std::string, int> inner = vars;
        if (!var.empty()) inner[var] = i;
        json one = node;
        for (const char* k : {"range", "var", "step", "hueStep"}) one.erase(k);
        // Children are set aside while this node's "%d" is filled, because they may have ranges
        // with their own index. They get this index through the named variable in inner.
        json children = one.contains("children") ? one.at("children") : json();
        one.erase("children");
        one = substitute(substituteVars(one, inner), i, inner);
        if (!children.is_null()) one["children"] = children;
        const json at = node.value("at", json::array({0, 0}));
        // "at" is either one place or a list with a place for each node. The index is held at the
        // last entry, so a list that is too short repeats its last place.
        if (at.size() > 0 && at.at(0).is_array()) {
            if (static_cast<int>(at.size()) != last - first + 1) error(source, node.value("name", "?") + ": one place per node");
            one["at"] = at.at(std::min<std::size_t>(i - first, at.size() - 1));
        } else if (node.contains("step")) {
            // With "at" [10, 20], "step" [50, 0] and three nodes, x becomes 10, 60 and 110.
            one["at"] = {at.at(0).get<float>() + node.at("step").at(0).get<float>() * (i - first),
                         at.at(1).get<float>() + node.at("step").at(1).get<float>() * (i - first)};
        }
        if (node.contains("hueStep") && one.contains("draw")) {
            // As in addPicture(), the turn counts from the first node of the range.
            const ve::Color4B c = turnHue(parseColor(one["draw"].value("color", std::string("#cccccc"))),
                                          node.at("hueStep").get<float>() * (i - first));
            char buf[16];
            std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
            one["draw"]["color"] = buf;
        }
        // Built from the name as written in the manifest, not the filled one, so that the nodes of
        // the range share one pattern in buildNode().
        if (!node.contains("pattern")) one["pattern"] = codePattern(node.at("name").get<std::string>());
        if (ownPictures) pictures.push_back(one.value("name", std::string()) + ".png");
        into.push_back(buildNode(one, inner, source, names));
    }
    if (ownPictures) addSeries(codePattern(node.at("name").get<std::string>()) + ".png", pictures);
}

json Pack::buildNode(const json& given, const std::map<std::string, int>& vars, const std::string& source,
                     std::vector<std::string>& names) {
    json out;
    // Kept from before the substitution, since the braces are needed below to derive the series
    // pattern.
    const std::string rawName = given.value("name", std::string());
    json n = given;
    // Children are taken out before the variables are filled and put back as written. Otherwise an
    // outer variable would replace a name that a child's own range sets again.
    n.erase("children");
    n = substituteVars(n, vars);
    if (given.contains("children")) n["children"] = given.at("children");
    const std::string name = n.value("name", std::string());
    const bool sprite = n.contains("picture") || n.contains("draw") || n.value("class", std::string()) == "sprite";
    out["class"] = sprite ? "sprite" : "node";
    out["name"] = name;
    names.push_back(name);
    if (n.contains("pattern")) addSeries(n.at("pattern").get<std::string>(), {name});
    else if (rawName.find('{') != std::string::npos) addSeries(codePattern(rawName), {name});

    const json at = n.value("at", json::array({0, 0}));
    out["x"] = at.at(0);
    out["y"] = at.at(1);
    if (n.contains("anchor")) {
        out["anchorX"] = n.at("anchor").at(0);
        out["anchorY"] = n.at("anchor").at(1);
    }
    if (n.contains("size")) {
        out["w"] = n.at("size").at(0);
        out["h"] = n.at("size").at(1);
    }
    // Copied if given, so the output has no entry for a property the manifest leaves out.
    for (const char* k : {"tag", "z", "rotation", "visible", "opacity", "flipX", "flipY", "userData", "scale", "sx", "sy"})
        if (n.contains(k)) out[k] = n.at(k);
    if (n.contains("tint")) out["color"] = n.at("tint");

    if (sprite) {
        // Without a picture of its own name, a sprite uses the node's name plus ".png".
        std::string picture = n.value("picture", name + ".png");
        if (n.contains("draw")) {
            json d = n.at("draw");
            d["file"] = picture;
            try {
                // A failed recipe is reported and the node is still built. Its use is recorded
                // below, so validate() also reports the picture if nothing else draws it.
                definePicture(readPicture(d), source);
            } catch (const std::exception& e) {
                error(source, picture + ": " + e.what());
            }
        }
        out["picture"] = picture;
        _pictureUses[picture].push_back(source + " node " + name);
    }
    if (n.contains("children")) {
        json children = json::array();
        // Each child may expand into several nodes, all appended to the same array in order.
        for (const json& c : n.at("children")) expandNodes(c, vars, source, names, children);
        out["children"] = children;
    }
    return out;
}

void Pack::addScene(const json& scene, const std::string& source) {
    const std::string file = scene.at("file").get<std::string>();
    if (!endsWith(file, ".csb")) error(source, "scene " + file + " must end in .csb");
    if (_textFiles.count(file)) error(source, "scene " + file + " defined twice");
    // The scene entry itself serves as the root node; just the file name has to go.
    json rootSpec = scene;
    rootSpec.erase("file");
    // Cuts the four characters of ".csb", so "menu.csb" gives a root called "menu".
    rootSpec["name"] = scene.value("name", file.substr(0, file.size() - 4));
    if (!rootSpec.contains("size")) rootSpec["size"] = {CANVAS_W, CANVAS_H};
    std::vector<std::string> names;
    try {
        // The tree is built in full before the maps below change, so a scene that throws leaves no
        // text file. Pictures its nodes defined before that point remain.
        json root = buildNode(rootSpec, {}, source, names);
        _textFiles[file] = json{{"version", 1}, {"root", root}}.dump(1) + "\n";
        _fileSource[file] = source;
        _sceneNodes[file].insert(names.begin(), names.end());
    } catch (const std::exception& e) {
        error(source, file + ": " + e.what());
    }
}

void Pack::addSkeleton(const json& entry, const std::string& source) {
    try {
        // Everything is built before the maps are touched, so a failure here leaves no
        // half-registered skeleton.
        SkeletonFiles files = buildSkeleton(entry);
        const std::string name = entry.at("name").get<std::string>();
        for (const std::string& f : {name + ".json", name + ".atlas"})
            if (_textFiles.count(f)) error(source, f + " defined twice");
        _textFiles[name + ".json"] = files.jsonText;
        _textFiles[name + ".atlas"] = files.atlasText;
        for (const std::string& f : {name + ".json", name + ".atlas", files.pageFile}) _fileSource[f] = source;
        if (_pictures.count(files.pageFile)) error(source, files.pageFile + " is both a picture and an atlas page");
        // Holds the region recipes with their places; the page is painted in write().
        AtlasPage page{files.pageFile, files.regions, files.pageWidth, files.pageHeight};
        _atlasPages.push_back(std::move(page));
    } catch (const std::exception& e) {
        error(source, entry.value("name", std::string("?")) + ": " + e.what());
    }
}

// Reports each missing picture once, under the first place that uses it.
void Pack::validate() {
    for (const auto& [picture, uses] : _pictureUses)
        if (!_pictures.count(picture)) error(uses.front(), "names picture " + picture + ", which nothing draws");
}

// Does not count pack-index.json, which write() adds itself.
std::size_t Pack::fileCount() const { return _pictures.size() + _textFiles.size() + _binaryFiles.size() + _atlasPages.size(); }

void Pack::write(const std::string& dir) const {
    fs::create_directories(dir);
    // The folder also holds the build's own files, so only what an earlier run wrote may be cleaned up.
    std::set<std::string> previous;
    {
        // A missing or unreadable index parses to a value that is not an object, since exceptions
        // are switched off, and previous stays empty. The block closes the file before it is
        // written again below.
        std::ifstream in(fs::path(dir) / "pack-index.json");
        const json old = json::parse(in, nullptr, false);
        if (old.is_object() && old.contains("files"))
            for (const json& f : old.at("files")) previous.insert(f.value("file", std::string()));
    }
    std::set<std::string> written;
    auto writeFile = [&](const std::string& name, const void* data, std::size_t size) {
        // Binary mode keeps line ends and sound bytes exactly as they were built.
        std::ofstream out(fs::path(dir) / name, std::ios::binary);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) throw std::runtime_error("cannot write " + name);
        written.insert(name);
    };
    for (const auto& [file, picture] : _pictures) {
        Canvas canvas(picture.recipe.width, picture.recipe.height);
        paint(canvas, picture.recipe);
        if (!canvas.save((fs::path(dir) / file).string())) throw std::runtime_error("cannot write " + file);
        written.insert(file);
    }
    for (const AtlasPage& page : _atlasPages) {
        Canvas canvas(page.width, page.height);
        for (const auto& [recipe, place] : page.regions) {
            // Each region is painted on a canvas of its own size, so its recipe draws from (0, 0)
            // and cannot spill into its neighbours. blit() then sets it at its place with its
            // alpha intact.
            Canvas region(recipe.width, recipe.height);
            paint(region, recipe);
            canvas.blit(region, place.first, place.second);
        }
        if (!canvas.save((fs::path(dir) / page.file).string())) throw std::runtime_error("cannot write " + page.file);
        written.insert(page.file);
    }
    for (const auto& [file, text] : _textFiles) writeFile(file, text.data(), text.size());
    for (const auto& [file, bytes] : _binaryFiles) writeFile(file, bytes.data(), bytes.size());

    json index;
    index["files"] = json::array();
    for (const std::string& f : written) index["files"].push_back({{"file", f}, {"from", _fileSource.count(f) ? _fileSource.at(f) : ""}});
    index["series"] = json::object();
    for (const auto& [pattern, names] : _series) index["series"][pattern] = names;
    // Where each tool does its work and where it is held, for the tests that play the tools.
    index["tools"] = json::object();
    // Pictures without a working end get no entry here.
    for (const auto& [file, picture] : _pictures)
        if (picture.recipe.hasWorkingEnd)
            index["tools"][file] = {{"workingEnd", {picture.recipe.workingEnd.x, picture.recipe.workingEnd.y}},
                                    {"grip", {picture.recipe.grip.x, picture.recipe.grip.y}}};
    index["runtimeNodes"] = _runtimeNodes;
    index["frameworkNames"] = _frameworkNames;
    const std::string indexText = index.dump(1) + "\n";
    // Written after the other files, so an exception before this point leaves the old index on
    // disk. The index does not list itself, because its file list was filled earlier.
    writeFile("pack-index.json", indexText.data(), indexText.size());

    // Files from an earlier run that the manifest no longer names would hide a missing entry.
    for (const std::string& f : previous)
        if (!f.empty() && f.find('/') == std::string::npos && !written.count(f)) fs::remove(fs::path(dir) / f);
}

} // namespace gen
