/*
 * Reads C++ source text for the names of files, scene nodes, animations and slots, reads a folder
 * of generated assets for what it holds, and lists the names the folder lacks. The steps run in
 * order: readSources loads the text, extractUses turns it into Use records, readPack fills a
 * PackContents, and findMissing compares the two. extractUses builds on cleanSource, which returns
 * the text without comments together with its string literals. Both share one set of offsets, so a
 * literal can be matched to the call whose argument span holds it.
 */
#include "AssetCoverage.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

namespace coverage {

namespace fs = std::filesystem;

namespace {

// A string literal of the source: pos is the offset of its opening quote, text its content with
// the backslashes of escapes dropped.
struct Literal {
    std::size_t pos;
    std::string text;
};

// Blanks out comments and #include lines (keeping the length, so positions still give line numbers) and
// lists the string literals that are left.
std::string cleanSource(const std::string& in, std::vector<Literal>& literals) {
    std::string out = in;
    std::size_t i = 0;
    // Newlines inside a block comment must survive because lineOf counts them; the other
    // characters become spaces.
    auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < out.size(); ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    while (i < out.size()) {
        // Each branch jumps past a whole comment, include line, character or string, so a "//"
        // inside a string does not start a comment and a quote inside a comment does not start a
        // string.
        if (out.compare(i, 2, "//") == 0) {
            const std::size_t end = out.find('\n', i);
            blank(i, end == std::string::npos ? out.size() : end);
            i = end == std::string::npos ? out.size() : end;
        } else if (out.compare(i, 2, "/*") == 0) {
            const std::size_t end = out.find("*/", i + 2);
            blank(i, end == std::string::npos ? out.size() : end + 2);
            i = end == std::string::npos ? out.size() : end + 2;
        } else if (out[i] == '#' && out.compare(i, 8, "#include") == 0) {
            const std::size_t end = out.find('\n', i);
            blank(i, end == std::string::npos ? out.size() : end);
            i = end == std::string::npos ? out.size() : end;
        } else if (out[i] == '\'') {
            // Skipping character literals keeps a double quote written as '"' from opening a
            // string. The step of two passes over an escaped character such as '\''.
            std::size_t k = i + 1;
            while (k < out.size() && out[k] != '\'') k += out[k] == '\\' ? 2 : 1;
            i = k + 1;
        } else if (out[i] == '"') {
            std::string text;
            std::size_t k = i + 1;
            while (k < out.size() && out[k] != '"') {
                // The character after a backslash is taken as it stands, so an escaped quote stays
                // in the text and does not end the literal.
                if (out[k] == '\\' && k + 1 < out.size()) {
                    text += out[k + 1];
                    k += 2;
                } else {
                    text += out[k++];
                }
            }
            // Literals are added in scan order, so the list is sorted by pos; the rules that take
            // the first literal of a call depend on this.
            literals.push_back({i, text});
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// Lines count from 1: a position before the first newline gives 1, and one past the end is cut to
// the text's length.
int lineOf(const std::string& text, std::size_t pos) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(std::min(pos, text.size())), '\n'));
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

const std::vector<std::string> EXTENSIONS = {".png", ".mp3", ".csb", ".json", ".atlas", ".plist"};
// "dongwu" has no underscore, so it covers names ending in "_dongwu" as well.
const std::vector<std::string> ROOM_SUFFIXES = {"_dressup", "_liliaoshi", "_liaolishi", "_yueqi", "dongwu"};

bool hasExtension(const std::string& s) {
    return std::any_of(EXTENSIONS.begin(), EXTENSIONS.end(), [&](const std::string& e) { return endsWith(s, e); });
}

// Pieces the code glues names together from; on their own they name nothing.
bool isFragment(const std::string& s) {
    // The whole string must equal an entry, so "_dressup" is dropped while "hair_dressup" is kept.
    static const std::set<std::string> fragments = {
        "dressup", "_dressup", "wanghou_dressup", "_wanghou_dressup", "liliaoshi", "_liliaoshi", "liaolishi",
        "_liaolishi", "yueqi", "_yueqi", "dongwu", "_dongwu", "_android", "_android.plist"};
    if (fragments.count(s)) return true;
    return std::any_of(EXTENSIONS.begin(), EXTENSIONS.end(), [&](const std::string& e) { return s == e; });
}

// Just the plain forms count: "%02d" contains neither "%d" nor "%s" and so makes no pattern.
bool isPattern(const std::string& s) { return s.find("%d") != std::string::npos || s.find("%s") != std::string::npos; }

// The argument lists of every call of one of `functions`, as [open, close) offsets into the text.
std::vector<std::pair<std::size_t, std::size_t>> callArguments(const std::string& text, const std::string& functions) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    // Template arguments may stand between name and parenthesis, as in
    // getChildByName<ve::Sprite*>("x"). `functions` goes into the expression unescaped, so callers
    // can pass alternatives or wildcards.
    const std::regex call("\\b(" + functions + ")\\s*(<[^<>();]*>)?\\s*\\(");
    // A match ends at the opening parenthesis, so the search goes on inside the arguments and a
    // nested call gets its own span. Its literals then lie in the outer span too.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
        const std::size_t open = static_cast<std::size_t>(it->position() + it->length());
        int depth = 1;
        std::size_t k = open;
        // Parentheses inside strings must not change the depth, or a literal such as ")" would end
        // the call early.
        bool inString = false;
        for (; k < text.size() && depth > 0; ++k) {
            if (inString) {
                if (text[k] == '\\') ++k;
                else if (text[k] == '"') inString = false;
            } else if (text[k] == '"') inString = true;
            else if (text[k] == '(') ++depth;
            else if (text[k] == ')') --depth;
        }
        // k has already moved past the closing parenthesis here, so the span takes it in. A call
        // that is not closed runs to the end of the text.
        spans.push_back({open, k});
    }
    return spans;
}

// The pointers refer into `literals`, which must outlive them unchanged. The result keeps source
// order.
std::vector<const Literal*> literalsIn(const std::vector<Literal>& literals, std::pair<std::size_t, std::size_t> span) {
    std::vector<const Literal*> found;
    for (const Literal& l : literals)
        if (l.pos >= span.first && l.pos < span.second) found.push_back(&l);
    return found;
}

// Every name a pattern may stand for: "%d" becomes digits, "%s" a word.
std::regex patternRegex(const std::string& pattern) {
    // "hair%d_dressup.png" becomes "hair[0-9]+_dressup\.png", which fits "hair7_dressup.png" but
    // not "hair_dressup.png".
    std::string re;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 'd' || pattern[i + 1] == 's')) {
            re += pattern[i + 1] == 'd' ? "[0-9]+" : "[A-Za-z]+";
            ++i;
        } else if (std::string(".[]()*+?^$|\\{}").find(pattern[i]) != std::string::npos) {
            // Characters with a meaning in regular expressions are escaped, so the dot of ".png"
            // matches just a dot.
            re += std::string("\\") + pattern[i];
        } else {
            re += pattern[i];
        }
    }
    return std::regex(re);
}

} // namespace

std::vector<SourceFile> readSources(const fs::path& root) {
    std::vector<SourceFile> sources;
    if (!fs::exists(root)) return sources;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // Paths are taken relative to the parent of root, so they start with the root folder's own
        // name, as in "game/x.cpp".
        sources.push_back({fs::relative(entry.path(), root.parent_path()).string(), text.str()});
    }
    // Directory iteration has no fixed order; sorting makes the result the same on each run.
    std::sort(sources.begin(), sources.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return sources;
}

// The result is a set over rule, name and place, so a name used twice on one line under the same
// rule counts once. One literal can still give uses under several rules, one from its own shape
// and others from the calls around it.
std::set<Use> extractUses(const std::vector<SourceFile>& sources) {
    std::set<Use> uses;
    for (const SourceFile& file : sources) {
        std::vector<Literal> literals;
        const std::string text = cleanSource(file.text, literals);
        auto where = [&](std::size_t pos) { return file.path + ":" + std::to_string(lineOf(text, pos)); };
        // All rules add through here, which is where empty names and fragments are dropped.
        auto add = [&](const std::string& rule, const std::string& name, std::size_t pos) {
            if (!name.empty() && !isFragment(name)) uses.insert({rule, name, where(pos)});
        };

        for (const Literal& l : literals) {
            const std::string& s = l.text;
            if (isPattern(s)) {
                // Formats with other characters, such as a colon or a slash, are taken for
                // messages and skipped. Patterns never reach the file and room name tests below.
                if (std::regex_match(s, std::regex(R"([A-Za-z0-9_%. ]+)"))) add("numbered", s, l.pos);
                continue;
            }
            // At most one space is allowed, so "tap it.png" is a file name while a sentence that
            // happens to end in ".png" is not.
            if (hasExtension(s) && std::regex_match(s, std::regex(R"([^\s]+( [^\s]+)?)"))) add("file", s, l.pos);
            else if (std::regex_match(s, std::regex(R"(_?[A-Za-z0-9_]+)")) &&
                     std::any_of(ROOM_SUFFIXES.begin(), ROOM_SUFFIXES.end(), [&](const std::string& x) { return endsWith(s, x); }))
                add("room name", s, l.pos);
        }
        // "shachong" becomes "shachong_android.plist". An empty literal would give
        // "_android.plist", which add drops as a fragment.
        for (const auto& span : callArguments(text, "getPlatformPlist"))
            for (const Literal* l : literalsIn(literals, span))
                if (!isPattern(l->text)) add("file", l->text + "_android.plist", l->pos);
        for (const auto& span : callArguments(text, R"(getChildByName|getNodeFromParent|getSpriteFromParent|findDescendantByName|removeChildByName|seekNodeByName)"))
            for (const Literal* l : literalsIn(literals, span))
                if (!isPattern(l->text)) add("node", l->text, l->pos);
        // These are not demands on the pack: findMissing uses them to satisfy node and room name
        // lookups.
        for (const auto& span : callArguments(text, R"(setName)"))
            for (const Literal* l : literalsIn(literals, span)) add("named by code", l->text, l->pos);
        for (const auto& span : callArguments(text, R"(setAnimation|addAnimation)"))
            for (const Literal* l : literalsIn(literals, span)) add("animation", l->text, l->pos);
        for (const auto& span : callArguments(text, R"(findSlot|getAttachment|setAttachment)")) {
            const auto found = literalsIn(literals, span);
            // Later literals of the call are left out, since just the first is read as a slot
            // name.
            if (!found.empty()) add("slot", found.front()->text, found.front()->pos);
        }
        // Matches any function with "keleton" in its name, whichever case the s has, such as
        // createSkeleton. Literals with an extension are left to the file rule.
        for (const auto& span : callArguments(text, R"(\w*keleton\w*)")) {
            const auto found = literalsIn(literals, span);
            if (!found.empty() && !hasExtension(found.front()->text) && !isPattern(found.front()->text))
                add("skeleton", found.front()->text, found.front()->pos);
        }
        // Finds a literal joined to ".json" or ".atlas", also when wrapped as std::string("lazhu")
        // + ".json"; the first group is the bare name. The search runs on the cleaned text, which
        // still holds its strings.
        const std::regex glued(R"re("([^"\\]+)"\s*\)?\s*\+\s*(std::string\s*\(\s*)?"\.(json|atlas)")re");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), glued); it != std::sregex_iterator(); ++it)
            add("skeleton", (*it)[1].str(), static_cast<std::size_t>(it->position()));
    }
    return uses;
}

PackContents readPack(const fs::path& dir) {
    PackContents pack;
    if (!fs::exists(dir)) return pack;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        // The name is recorded before any parsing, so a file whose content cannot be read as JSON
        // still counts as present.
        pack.files.insert(name);
        const std::string ext = entry.path().extension().string();
        if (ext != ".csb" && ext != ".json") continue;
        std::ifstream in(entry.path());
        // With exceptions turned off, bad input gives a discarded value, which the next line
        // skips.
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) continue;
        if (ext == ".csb" && doc.contains("root")) {
            // Walks the node tree with an explicit stack. The pointers refer into doc, which lives
            // until the end of this loop turn.
            std::vector<const nlohmann::json*> stack{&doc.at("root")};
            while (!stack.empty()) {
                const nlohmann::json* node = stack.back();
                stack.pop_back();
                if (node->contains("name")) pack.nodes.insert(node->at("name").get<std::string>());
                if (node->contains("children"))
                    for (const auto& child : node->at("children")) stack.push_back(&child);
            }
        } else if (name == "pack-index.json") {
            // Held in a named variable because items() refers to the object it is called on; a
            // temporary would be gone before the loop runs.
            const nlohmann::json series = doc.value("series", nlohmann::json::object());
            for (const auto& [pattern, names] : series.items())
                pack.series[pattern] = names.get<std::vector<std::string>>();
            for (const char* key : {"runtimeNodes", "frameworkNames"})
                for (const auto& n : doc.value(key, nlohmann::json::array())) pack.runtimeNodes.insert(n.get<std::string>());
        } else if (doc.contains("bones") && doc.contains("animations")) {
            for (const auto& [anim, body] : doc.at("animations").items()) pack.animations.insert(anim);
            for (const auto& slot : doc.value("slots", nlohmann::json::array()))
                pack.slots.insert(slot.value("name", std::string()));
        }
    }
    return pack;
}

std::vector<std::string> findMissing(const std::set<Use>& uses, const PackContents& pack) {
    // Gathered from all uses first, so a setName in one source file satisfies a lookup in another.
    std::set<std::string> namedByCode;
    for (const Use& u : uses)
        if (u.rule == "named by code") namedByCode.insert(u.name);
    auto isNode = [&](const std::string& n) { return pack.nodes.count(n) || pack.runtimeNodes.count(n) || namedByCode.count(n); };
    auto isFileBase = [&](const std::string& n) {
        return std::any_of(EXTENSIONS.begin(), EXTENSIONS.end(), [&](const std::string& e) { return pack.files.count(n + e) > 0; });
    };
    auto exists = [&](const std::string& n) { return pack.files.count(n) || isNode(n) || isFileBase(n); };

    std::vector<std::string> missing;
    auto report = [&](const Use& u, const std::string& what) { missing.push_back(u.where + ": " + what); };
    // The set is ordered by rule, then name, then place, and the messages come out in that order.
    for (const Use& u : uses) {
        if (u.rule == "file" && !pack.files.count(u.name)) report(u, "file \"" + u.name + "\" is not in the pack");
        else if (u.rule == "skeleton") {
            // Each half is checked by itself, so a skeleton lacking both files gives two messages.
            for (const char* ext : {".json", ".atlas"})
                if (!pack.files.count(u.name + ext)) report(u, "skeleton file \"" + u.name + ext + "\" is not in the pack");
        } else if (u.rule == "node" && !isNode(u.name)) report(u, "node \"" + u.name + "\" is in no scene file");
        else if (u.rule == "room name" && !pack.nodes.count(u.name) && !pack.runtimeNodes.count(u.name) && !namedByCode.count(u.name) &&
                 !isFileBase(u.name))
            report(u, "name \"" + u.name + "\" is neither a node of a scene file nor a file of the pack");
        else if (u.rule == "animation" && !pack.animations.count(u.name)) report(u, "animation \"" + u.name + "\" is in no skeleton");
        else if (u.rule == "slot" && !pack.slots.count(u.name)) report(u, "slot \"" + u.name + "\" is in no skeleton");
        else if (u.rule == "numbered") {
            const auto declared = pack.series.find(u.name);
            // The core is the pattern without placeholders and extension: "weird%d_dongwu.png"
            // gives "weird_dongwu", and "%s.json" gives an empty string.
            std::string core = std::regex_replace(u.name, std::regex("%[ds]"), "");
            for (const std::string& ext : EXTENSIONS)
                if (endsWith(core, ext)) core.resize(core.size() - ext.size());
            if (declared == pack.series.end()) {
                // Bare formats ("%d", "%s.json") build names from other names and declare nothing.
                if (std::regex_match(core, std::regex(R"([A-Za-z0-9]*[A-Za-z0-9][A-Za-z0-9_]*|_[A-Za-z0-9_]+)")) && core != "_android")
                    report(u, "pattern \"" + u.name + "\" is not declared by the manifest");
                continue;
            }
            const std::regex shape = patternRegex(u.name);
            // Each declared name is tested for shape first; one that does not fit is reported for
            // that alone. One that fits may exist as a file, a node or a file's base name.
            for (const std::string& n : declared->second) {
                if (!std::regex_match(n, shape)) report(u, "\"" + n + "\" does not fit the pattern \"" + u.name + "\"");
                else if (!exists(n)) report(u, "\"" + n + "\" of the pattern \"" + u.name + "\" is not in the pack");
            }
        }
    }
    return missing;
}

} // namespace coverage
