// Loosely typed values read from property lists.
#include "engine/io/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace ve {
namespace {

// Converting an out-of-range double to int is undefined in C++, so the limits are tested first:
// 3e9 gives 2147483647. In range the fraction is cut off, so -2.7 gives -2.
int clampToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(v);
}

} // namespace

// A bool does not count as a number here, although asInt and asDouble convert it.
bool Value::isNumber() const { return std::holds_alternative<int>(_v) || std::holds_alternative<double>(_v); }

bool Value::asBool() const {
    if (auto* b = std::get_if<bool>(&_v)) return *b;
    if (auto* i = std::get_if<int>(&_v)) return *i != 0;
    if (auto* d = std::get_if<double>(&_v)) return *d != 0;
    if (auto* s = std::get_if<std::string>(&_v)) {
        // Other text is true only if it starts with a nonzero number: "0.5" is true, "no" and
        // "TRUE" are false.
        if (*s == "true" || *s == "YES" || *s == "yes") return true;
        return std::strtod(s->c_str(), nullptr) != 0;
    }
    return false;
}

int Value::asInt() const {
    if (auto* i = std::get_if<int>(&_v)) return *i;
    if (auto* d = std::get_if<double>(&_v)) return clampToInt(*d);
    if (auto* b = std::get_if<bool>(&_v)) return *b ? 1 : 0;
    // Text goes through double, so "3.9" gives 3 and text without a leading number gives 0.
    if (auto* s = std::get_if<std::string>(&_v)) return clampToInt(std::strtod(s->c_str(), nullptr));
    return 0;
}

double Value::asDouble() const {
    if (auto* d = std::get_if<double>(&_v)) return *d;
    if (auto* i = std::get_if<int>(&_v)) return *i;
    if (auto* b = std::get_if<bool>(&_v)) return *b ? 1 : 0;
    if (auto* s = std::get_if<std::string>(&_v)) return std::strtod(s->c_str(), nullptr);
    return 0;
}

std::string Value::asText() const {
    if (auto* s = std::get_if<std::string>(&_v)) return *s;
    if (auto* i = std::get_if<int>(&_v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&_v)) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.17g", *d);
        // The shortest text that reads back as the same number.
        for (int precision = 1; precision <= 17; ++precision) {
            char shorter[32];
            std::snprintf(shorter, sizeof shorter, "%.*g", precision, *d);
            if (std::strtod(shorter, nullptr) == *d) return shorter;
        }
        // Reached for NaN, which never equals itself and so fails each comparison above.
        return buffer;
    }
    if (auto* b = std::get_if<bool>(&_v)) return *b ? "true" : "false";
    return {};
}

// Returns a reference, so no copy is made; the shared empty map stands in for other kinds.
const ValueMap& Value::asMap() const {
    static const ValueMap empty;
    auto* m = std::get_if<ValueMap>(&_v);
    return m ? *m : empty;
}

const ValueVector& Value::asVector() const {
    static const ValueVector empty;
    auto* v = std::get_if<ValueVector>(&_v);
    return v ? *v : empty;
}

// A missing key or a value that is not a map gives a shared null, so look-ups can be chained:
// v["a"]["b"] is null when "a" is absent. Nothing is inserted.
const Value& Value::operator[](const std::string& key) const {
    static const Value null;
    auto* m = std::get_if<ValueMap>(&_v);
    if (!m) return null;
    auto it = m->find(key);
    return it == m->end() ? null : it->second;
}

} // namespace ve
