// Node trees as JSON text. Written by hand so that members keep the documented order and each
// node's extra members can be spliced in as they come.
#include "engine/scene/NodeDump.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/scene/Node.h"

namespace ve {
namespace {

// Appends s as a quoted JSON string. The loop variable is unsigned so that bytes of 0x80 and
// above, as in UTF-8 text, compare as large values and are copied unchanged instead of falling
// below 0x20 as negative chars.
void appendString(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

// Shortest text that reads back as the same number; node values are floats, the time a double.
template <class T>
void appendNumber(std::string& out, T v) {
    // JSON has no spelling for infinity or NaN, so such values are written as null and the text
    // stays parseable.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    if (v == 0) v = 0;  // no "-0"
    char buffer[32];
#if defined(__EMSCRIPTEN__)
    // This libc++ has no floating-point to_chars: the fewest digits that read back as the same number.
    for (int digits = 1; digits <= 17; ++digits) {
        // Precision grows until the text reads back as v in its own type: 0.1f stops at one digit,
        // because "0.1" converted to float is the same float. Seventeen digits are enough for a
        // double.
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, double(v));
        if (T(std::strtod(buffer, nullptr)) == v) break;
    }
    out += buffer;
#else
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    // to_chars writes no closing zero, so the text is appended up to the end pointer it returns.
    out.append(buffer, result.ptr);
#endif
}

void appendInt(std::string& out, long long v) { out += std::to_string(v); }

// The key is copied without escaping, so it must be a plain literal with no quotes or backslashes.
void appendKey(std::string& out, const char* key) {
    out += '"';
    out += key;
    out += "\":";
}

// Appends one node as an object and recurses for its children, so the recursion is as deep as the
// tree. The node must not be null; nodeToJson checks that for the root.
void appendNode(std::string& out, const Node* node) {
    out += '{';
    appendKey(out, "class");
    appendString(out, node->getClassName());
    out += ',';
    appendKey(out, "name");
    appendString(out, node->getName());
    out += ',';
    appendKey(out, "tag");
    appendInt(out, node->getTag());
    out += ',';
    appendKey(out, "z");
    appendInt(out, node->getLocalZOrder());
    out += ',';
    appendKey(out, "visible");
    out += node->isVisible() ? "true" : "false";
    const std::pair<const char*, float> numbers[] = {
        {"x", node->getPositionX()},        {"y", node->getPositionY()},
        {"anchorX", node->getAnchorPoint().x}, {"anchorY", node->getAnchorPoint().y},
        {"w", node->getContentSize().width}, {"h", node->getContentSize().height},
        {"sx", node->getScaleX()},           {"sy", node->getScaleY()},
        {"rotation", node->getRotation()},
    };
    for (auto& [key, value] : numbers) {
        out += ',';
        appendKey(out, key);
        appendNumber(out, value);
    }
    out += ',';
    appendKey(out, "opacity");
    // This is the node's own opacity, as is the colour below, not the value multiplied by the
    // ancestors'.
    appendInt(out, node->getOpacity());
    out += ',';
    appendKey(out, "color");
    const Color3B& c = node->getColor();
    out += '[' + std::to_string(c.r) + ',' + std::to_string(c.g) + ',' + std::to_string(c.b) + ']';
    out += ',';
    appendKey(out, "world");
    const Size& size = node->getContentSize();
    // The content box is carried into world space and written as two corners, minimum then
    // maximum, not as origin and size.
    Rect world = node->getNodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
    out += '[';
    appendNumber(out, world.getMinX());
    out += ',';
    appendNumber(out, world.getMinY());
    out += ',';
    appendNumber(out, world.getMaxX());
    out += ',';
    appendNumber(out, world.getMaxY());
    out += ']';
    out += ',';
    appendKey(out, "picture");
    appendString(out, node->getPictureName());
    out += ',';
    appendKey(out, "userData");
    appendString(out, node->getUserDataText());
    out += ',';
    appendKey(out, "actions");
    appendInt(out, (long long)node->getNumberOfRunningActions());
    // The text arrives without braces or a leading comma, for example
    // "active":true,"particles":12, so the comma is added here, and left out for empty text, where
    // it would break the JSON.
    std::string extra = node->getDumpExtraJson();
    if (!extra.empty()) {
        out += ',';
        out += extra;
    }
    out += ',';
    appendKey(out, "children");
    out += '[';
    bool first = true;
    // getChildren gives drawing order, so the array shows which sibling is drawn first.
    for (const Node* child : node->getChildren()) {
        if (!first) out += ',';
        first = false;
        appendNode(out, child);
    }
    out += "]}";
}

} // namespace

std::string NodeDump::nodeToJson(const Node* node) {
    if (!node) return "null";
    std::string out;
    appendNode(out, node);
    return out;
}

// Wraps the tree with the time and window size. A null root still gives a complete object, with
// "root":null.
std::string NodeDump::dumpToJson(const Node* root, double time, float windowWidth, float windowHeight) {
    std::string out = "{\"t\":";
    appendNumber(out, time);
    out += ",\"window\":{\"w\":";
    appendNumber(out, windowWidth);
    out += ",\"h\":";
    appendNumber(out, windowHeight);
    out += "},\"root\":";
    out += nodeToJson(root);
    out += '}';
    return out;
}

} // namespace ve
