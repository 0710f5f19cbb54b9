// XML property lists through pugixml. Nesting is bounded so that hostile files cannot exhaust the stack.
#include "engine/io/PlistReader.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace ve {
namespace {

// The top element counts as depth 0, so elements at depths 0 to 64 are read, and one at depth 65
// makes the whole parse give none.
constexpr int kMaxDepth = 64;

std::string trimmed(const char* text) {
    std::string s(text);
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Recurses once per nested dict or array, passing depth + 1. None from an inner element is handed
// straight up, so a single unknown tag or bad number rejects the whole list rather than leaving a
// gap in it.
std::optional<Value> parseElement(const pugi::xml_node& node, int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) {
        ValueMap map;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            // Comments and stray text between elements are skipped here and in the value search
            // below, so they may stand between a key and its value.
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") != 0) return std::nullopt;
            std::string key = child.child_value();
            pugi::xml_node valueNode = child.next_sibling();
            while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
            if (!valueNode) return std::nullopt;
            auto value = parseElement(valueNode, depth + 1);
            if (!value) return std::nullopt;
            // A key that occurs twice keeps its last value.
            map[key] = std::move(*value);
            // Moves the loop on to the value just read, so that its own step lands on the next
            // key. Without this the value element would be taken for a key and the dict rejected.
            child = valueNode;
        }
        return std::optional<Value>(std::in_place, std::move(map));
    }
    if (std::strcmp(name, "array") == 0) {
        ValueVector list;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            auto value = parseElement(child, depth + 1);
            if (!value) return std::nullopt;
            list.push_back(std::move(*value));
        }
        return std::optional<Value>(std::in_place, std::move(list));
    }
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) return Value(std::string(node.child_value()));
    if (std::strcmp(name, "data") == 0) {
        std::string text;
        // Only the white space is taken out; the result is still base64 text, left for the caller
        // to decode.
        for (const char* p = node.child_value(); *p; ++p)
            if (!std::strchr(" \t\r\n", *p)) text += *p;
        return Value(std::move(text));
    }
    if (std::strcmp(name, "integer") == 0) {
        std::string text = trimmed(node.child_value());
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(text.c_str(), &end, 10);
        // The whole trimmed text must be a base 10 number: "12px" and "0x10" stop the conversion
        // early and are rejected.
        if (text.empty() || *end != '\0') return std::nullopt;
        // A number too large for int is kept as a double instead of being cut off: 3000000000
        // becomes 3000000000.0.
        if (errno == ERANGE || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
            return Value(std::strtod(text.c_str(), nullptr));
        return Value(int(v));
    }
    if (std::strcmp(name, "real") == 0) {
        std::string text = trimmed(node.child_value());
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0') return std::nullopt;
        return Value(v);
    }
    if (std::strcmp(name, "true") == 0) return Value(true);
    if (std::strcmp(name, "false") == 0) return Value(false);
    return std::nullopt;
}

} // namespace

// Only the first element inside plist is read; later siblings are ignored.
std::optional<Value> PlistReader::parse(const std::string& xml) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return std::nullopt;
    pugi::xml_node root = doc.child("plist");
    if (!root) return std::nullopt;
    pugi::xml_node top = root.first_child();
    while (top && top.type() != pugi::node_element) top = top.next_sibling();
    if (!top) return std::nullopt;
    return parseElement(top, 0);
}

std::optional<Value> PlistReader::load(const std::string& name) {
    auto text = FileUtils::getInstance().getStringFromFile(name);
    if (!text) {
        // A file that is there but was refused has had its log line from FileUtils already, so
        // only a missing one is reported here.
        if (FileUtils::getInstance().wasMissing(name)) log::enginef("missing plist %s", name.c_str());
        return std::nullopt;
    }
    auto value = parse(*text);
    if (!value) log::enginef("malformed plist %s", name.c_str());
    return value;
}

} // namespace ve
