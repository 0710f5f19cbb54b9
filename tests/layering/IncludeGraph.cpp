/*
 * Scans a C++ source tree as plain text: files are gathered in sorted order, stripped of comments,
 * split into lines and matched with regular expressions. The list of from/to pairs this yields
 * feeds two independent judgements, one that compares the ranks of layers and one that searches
 * the engine's folders for mutual reachability. The literal search shares the file walk and the
 * comment stripping but reads the tree itself and needs no include list. Between calls nothing is
 * kept except the compiled patterns and the set of bare names.
 */
#include "layering/IncludeGraph.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace layering {
namespace {

bool isSource(const fs::path& path) { return path.extension() == ".h" || path.extension() == ".cpp"; }

std::vector<fs::path> sourcesUnder(const fs::path& dir) {
    std::vector<fs::path> files;
    // A missing folder gives an empty list where the iterator would throw, so a wrong root looks
    // the same as a tree without sources.
    if (!fs::is_directory(dir)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && isSource(entry.path())) files.push_back(entry.path());
    // Directory iteration has no specified order; sorting keeps results and failure messages the
    // same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with comments blanked out (string literals kept, so "//" inside one survives).
std::string withoutComments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // A single pass with one character of lookahead. Newlines are copied in every state, so the
    // callers can still split the result into lines.
    enum { CODE, LINE, BLOCK, STRING, CHAR } state = CODE;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i], next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (state) {
        case CODE:
            if (c == '/' && next == '/') state = LINE, ++i;
            else if (c == '/' && next == '*') state = BLOCK, ++i;
            else {
                if (c == '"') state = STRING;
                if (c == '\'') state = CHAR;
                out += c;
            }
            break;
        case LINE:
            // Without this newline the next line would be joined to the code before the comment,
            // and an include there would no longer stand at the start of a line.
            if (c == '\n') state = CODE, out += c;
            break;
        case BLOCK:
            if (c == '*' && next == '/') state = CODE, ++i;
            else if (c == '\n') out += c;
            break;
        case STRING:
        case CHAR:
            out += c;
            // A backslash and the character after it are copied as a pair, so \" does not end the
            // literal, while in "a\\" the two backslashes pair up and the quote after them does.
            if (c == '\\' && next) out += next, ++i;
            else if ((state == STRING && c == '"') || (state == CHAR && c == '\'')) state = CODE;
            break;
        }
    }
    return out;
}

const std::regex& includeLine() {
    // The raw string needs its own delimiter because the pattern contains )" itself. Group 1 is
    // the path between the quotes; includes in angle brackets do not match.
    static const std::regex pattern(R"re(^\s*#\s*include\s+"([^"]+)")re");
    return pattern;
}

// Higher includes lower; services and draw share a rank and may not include each other.
int rank(const std::string& layer) {
    if (layer == "game/app") return 4;
    if (layer == "game/rooms") return 3;
    if (layer == "game/mediator") return 2;
    if (layer == "game/services" || layer == "game/draw") return 1;
    if (layer == "engine") return 0;
    return -1;
}

} // namespace

std::vector<Include> readIncludes(const fs::path& root) {
    std::vector<Include> includes;
    for (const char* top : {"engine", "game"}) {
        for (const fs::path& file : sourcesUnder(root / top)) {
            // Forward slashes on every platform, since the layer and folder tests compare prefixes
            // such as "game/app/".
            const std::string from = fs::relative(file, root).generic_string();
            std::istringstream lines(withoutComments(readFile(file)));
            std::string line;
            std::smatch match;
            while (std::getline(lines, line))
                if (std::regex_search(line, match, includeLine())) includes.push_back({from, match[1]});
        }
    }
    return includes;
}

std::string gameLayer(const std::string& path) {
    if (path.rfind("engine/", 0) == 0) return "engine";
    // The added slash makes the match cover a whole folder name: "game/application/X.h" is not in
    // "game/app".
    for (const char* layer : {"game/app", "game/rooms", "game/mediator", "game/services", "game/draw"})
        if (path.rfind(std::string(layer) + "/", 0) == 0) return layer;
    return "";
}

std::vector<Include> againstTheLayers(const std::vector<Include>& includes) {
    std::vector<Include> against;
    for (const Include& include : includes) {
        const std::string from = gameLayer(include.from), to = gameLayer(include.to);
        // The engine is judged by raw prefix before the ranks, because a path under host/, or
        // under game/ outside the five layers, has an empty layer and would be skipped below.
        if (from == "engine") {
            if (include.to.rfind("game/", 0) == 0 || include.to.rfind("host/", 0) == 0) against.push_back(include);
            continue;
        }
        if (from.empty() || to.empty() || from == to) continue;
        // Equal ranks count as sideways: services to draw is 1 >= 1 and reported, rooms to
        // mediator is 2 >= 3 and allowed.
        if (rank(to) >= rank(from)) against.push_back(include);
    }
    return against;
}

std::string engineFolder(const std::string& path) {
    if (path.rfind("engine/", 0) != 0) return "";
    // The search starts after the 7 characters of "engine/". "engine/scene/Node.h" has its next
    // slash at 12 and gives "engine/scene"; "engine/X.h" has none and gives "".
    const std::size_t slash = path.find('/', 7);
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::vector<FolderCycle> engineFolderCycles(const std::vector<Include>& includes) {
    std::map<std::string, std::set<std::string>> edges;
    std::map<std::pair<std::string, std::string>, std::vector<Include>> byEdge;
    for (const Include& include : includes) {
        const std::string from = engineFolder(include.from), to = engineFolder(include.to);
        if (from.empty() || to.empty() || from == to) continue;
        edges[from].insert(to);
        byEdge[{from, to}].push_back(include);
    }
    // Depth-first search with an explicit stack; seen keeps it from circling forever in a cycle.
    // The lookup in edges adds an empty entry for a folder without outgoing includes, so edges
    // cannot be const here.
    auto reaches = [&edges](const std::string& start, const std::string& goal) {
        std::set<std::string> seen;
        std::vector<std::string> todo{start};
        while (!todo.empty()) {
            // A copy, because pop_back destroys the element.
            const std::string at = todo.back();
            todo.pop_back();
            for (const std::string& next : edges[at]) {
                if (next == goal) return true;
                if (seen.insert(next).second) todo.push_back(next);
            }
        }
        return false;
    };
    std::set<std::string> folders;
    for (const auto& [from, tos] : edges) {
        folders.insert(from);
        folders.insert(tos.begin(), tos.end());
    }
    std::vector<FolderCycle> cycles;
    // Starting b after a yields each pair once in name order. With a -> b -> c -> a, the pair a, c
    // is reported although a includes nothing of c directly, so its aToB is empty.
    for (auto a = folders.begin(); a != folders.end(); ++a)
        for (auto b = std::next(a); b != folders.end(); ++b)
            if (reaches(*a, *b) && reaches(*b, *a)) cycles.push_back({*a, *b, byEdge[{*a, *b}], byEdge[{*b, *a}]});
    return cycles;
}

bool namesARoomsTool(const std::string& literal) {
    // The rooms' suffixes (the doctor room's two spellings among them, and the example room's).
    static const std::regex suffix(R"(_(dressup|liliaoshi|liaolishi|yueqi|dongwu|yangli)|wanghou_dressup)");
    // Names of the rooms' tools and pictures that carry no suffix.
    static const std::set<std::string> bare = {"naiping", "baoshi", "gongju", "shutou", "shachong"};
    // A suffix may stand anywhere in the literal, so a trailing ".png" does not hide it; a bare
    // name must equal the whole literal.
    return std::regex_search(literal, suffix) || bare.count(literal) > 0;
}

std::map<std::string, std::vector<std::string>> roomLiterals(const fs::path& root, const std::string& folder) {
    // An escaped character is consumed as a pair, so \" stays inside the literal. Group 1 is the
    // text as written, with its escapes unresolved.
    static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    std::map<std::string, std::vector<std::string>> found;
    for (const fs::path& file : sourcesUnder(root / folder)) {
        std::istringstream lines(withoutComments(readFile(file)));
        std::string line;
        while (std::getline(lines, line)) {
            // An include path is a quoted string too, and a header named after a room would
            // otherwise count.
            if (std::regex_search(line, includeLine())) continue;
            // A file gets its entry in the map with its first match, so files without one are
            // absent and an empty map means nothing was found.
            for (auto it = std::sregex_iterator(line.begin(), line.end(), literal); it != std::sregex_iterator(); ++it)
                if (namesARoomsTool((*it)[1])) found[fs::relative(file, root).generic_string()].push_back((*it)[1]);
        }
    }
    return found;
}

} // namespace layering
