// A loosely typed value as read from property lists: null, bool, int, float, text, list or map.
// Numbers convert both ways; asText/asFloat/asInt/asBool of another kind give a sensible default.
#pragma once
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace ve {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    Value() = default;
    Value(bool v) : _v(v) {}
    Value(int v) : _v(v) {}
    Value(double v) : _v(v) {}
    Value(const char* v) : _v(std::string(v)) {}
    Value(std::string v) : _v(std::move(v)) {}
    Value(ValueVector v) : _v(std::move(v)) {}
    Value(ValueMap v) : _v(std::move(v)) {}

    bool isNull() const { return _v.index() == 0; }
    bool isMap() const { return std::holds_alternative<ValueMap>(_v); }
    bool isVector() const { return std::holds_alternative<ValueVector>(_v); }
    bool isText() const { return std::holds_alternative<std::string>(_v); }
    bool isNumber() const;

    bool asBool() const;
    int asInt() const;
    double asDouble() const;
    float asFloat() const { return float(asDouble()); }
    std::string asText() const;
    // Empty containers for other kinds.
    const ValueMap& asMap() const;
    const ValueVector& asVector() const;

    // Map member or null.
    const Value& operator[](const std::string& key) const;

private:
    std::variant<std::monostate, bool, int, double, std::string, ValueVector, ValueMap> _v;
};

} // namespace ve
