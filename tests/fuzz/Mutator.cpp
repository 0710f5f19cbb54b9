// Mutations of valid samples; see Mutator.h.
#include "fuzz/Mutator.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <sstream>

namespace fuzz {
namespace {

using nlohmann::json;

// Bytes that change the meaning of text formats, and the edges of a byte.
constexpr unsigned char kInterestingBytes[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, '"', '\\', '{', '}', '[', ']',
                                               '<',  '>',  '/',  ',',  ':',  '-', '9',  '.', 'e', '\n', ' '};
// Four-byte values at the edges of the integer ranges, written big-endian as binary formats store sizes.
constexpr std::uint32_t kInterestingWords[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x0000FFFF, 0x00010000,
                                               0x4000, 100000};

// Kept as text because they are spliced into the sample as they stand, and some, such as "1.5.5"
// and the lone "-", are no numbers at all.
constexpr const char* kExtremeNumbers[] = {"-1",         "0",           "1e308",  "-1e308", "1e39",
                                           "1e-320",     "2147483648",  "-2147483649",
                                           "9223372036854775808",       "nan",    "-inf",   "1.5.5", "-"};

std::string show(std::size_t n) { return std::to_string(n); }

// A minus counts only with a digit right after it, so dashes in words and ranges are passed over.
// The casts matter: isdigit is undefined for negative values, which a char above 0x7F can be.
bool isNumberStart(const std::string& s, std::size_t i) {
    if (std::isdigit(static_cast<unsigned char>(s[i]))) return true;
    return s[i] == '-' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]));
}

// The end of the number starting at i: digits, one point, an exponent.
std::size_t numberEnd(const std::string& s, std::size_t i) {
    // Expects i to be where isNumberStart said yes. For "-12.5e3" from 0 the steps end at 3 after
    // the digits, at 5 after the fraction and at 7 after the exponent.
    std::size_t j = i + (s[i] == '-' ? 1 : 0);
    auto digits = [&] {
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
    };
    digits();
    if (j < s.size() && s[j] == '.') {
        ++j;
        digits();
    }
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        // The exponent is taken only if a digit follows the letter and its sign; in "12em" the
        // number ends at 2 and "em" stays in the text.
        std::size_t k = j + 1;
        if (k < s.size() && (s[k] == '-' || s[k] == '+')) ++k;
        if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
            j = k;
            digits();
        }
    }
    return j;
}

// Every value of a document as JSON pointers, the root first, parents before children.
void collectPointers(const json& value, const json::json_pointer& at, std::vector<json::json_pointer>& out) {
    // The order of this list is fixed for a given document, and jsonSwaps uses a value's place in
    // it to choose the replacements.
    out.push_back(at);
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) collectPointers(*it, at / it.key(), out);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) collectPointers(value[i], at / i, out);
    }
}

std::string kindOf(const json& v) { return v.is_number() ? "number" : v.type_name(); }

} // namespace

std::uint64_t Mutator::next() {
    // splitmix64: small, fast, and the same sequence everywhere.
    std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Changes the bytes in place and appends the step to the label. A step that needs more bytes than
// are left changes neither, so a mutant can come out equal to its sample.
void Mutator::damageOnce(std::string& b, std::string& label) {
    std::size_t n = b.size();
    // Each draw moves the generator on, so adding, dropping or reordering draws in one branch
    // changes every later mutant of the same seed.
    switch (below(8)) {
    case 0:
        if (n == 0) break;
        {
            std::size_t at = below(n);
            int bit = int(below(8));
            b[at] = char(b[at] ^ (1 << bit));
            label += " flip@" + show(at) + "." + std::to_string(bit);
        }
        break;
    case 1:
        if (n == 0) break;
        {
            std::size_t at = below(n);
            b[at] = char(kInterestingBytes[below(sizeof kInterestingBytes)]);
            label += " set@" + show(at);
        }
        break;
    case 2: {
        // Positions run up to n itself, so bytes can also be appended, and this is the one step
        // that works on an empty string.
        std::size_t at = below(n + 1), count = 1 + below(8);
        std::string bytes;
        for (std::size_t i = 0; i < count; ++i)
            bytes += below(2) ? char(next() & 0xFF) : char(kInterestingBytes[below(sizeof kInterestingBytes)]);
        b.insert(at, bytes);
        label += " insert@" + show(at) + "+" + show(count);
        break;
    }
    case 3:
        if (n == 0) break;
        {
            std::size_t at = below(n), count = 1 + below(16);
            // erase stops at the end of the string, while the label keeps the count asked for:
            // with ten bytes, position 8 and count 16, two bytes go.
            b.erase(at, count);
            label += " erase@" + show(at) + "-" + show(count);
        }
        break;
    case 4:
        if (n == 0) break;
        {
            std::size_t from = below(n), count = 1 + below(64), to = below(n + 1);
            // substr makes a copy first, so the insertion can fall inside the range being
            // repeated. Near the end the copy is shorter than count.
            b.insert(to, b.substr(from, count));
            label += " repeat@" + show(from) + "+" + show(count) + "->" + show(to);
        }
        break;
    case 5:
        if (n == 0) break;
        {
            std::size_t at = below(n);
            // The position is below n, so at least one byte is lost, and at 0 the string becomes
            // empty for the rounds that follow.
            b.resize(at);
            label += " cut@" + show(at);
        }
        break;
    case 6:
        if (n < 4) break;
        {
            // A word needs four bytes, so there are n - 3 starting places: just 0 when n is 4. The
            // check above also keeps this unsigned subtraction from wrapping.
            std::size_t at = below(n - 3);
            std::uint32_t w = kInterestingWords[below(sizeof kInterestingWords / sizeof *kInterestingWords)];
            // The top byte goes first: 0x00010000 is written as 00 01 00 00.
            for (int k = 0; k < 4; ++k) b[at + std::size_t(k)] = char((w >> (24 - 8 * k)) & 0xFF);
            label += " word@" + show(at) + "=" + std::to_string(w);
        }
        break;
    default:
        if (n < 2) break;
        {
            // Both places may be the same or hold equal bytes; the label then names a swap that
            // changed nothing.
            std::size_t a = below(n), c = below(n);
            std::swap(b[a], b[c]);
            label += " swap@" + show(a) + "," + show(c);
        }
        break;
    }
}

std::vector<Mutant> Mutator::damage(const std::string& sample, int count) {
    std::vector<Mutant> out;
    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        Mutant m{"damage#" + std::to_string(i) + ":", sample};
        // One to four steps, each on the result of the one before, so the positions in a label
        // refer to the string as it was at that step and not to the sample.
        int rounds = 1 + int(below(4));
        for (int r = 0; r < rounds; ++r) damageOnce(m.bytes, m.label);
        out.push_back(std::move(m));
    }
    return out;
}

std::vector<Mutant> Mutator::pick(std::vector<Mutant> all, std::size_t count) {
    // A list that is short enough is returned before anything is drawn, so the generator does not
    // move in that case.
    if (all.size() <= count) return all;
    std::vector<std::size_t> order(all.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // A shuffle stopped after count places: slot i swaps with a slot from i to the end, which
    // makes the chosen indexes distinct. Sorting them afterwards puts the picked mutants back in
    // their original order.
    for (std::size_t i = 0; i < count; ++i) std::swap(order[i], order[i + below(order.size() - i)]);
    order.resize(count);
    std::sort(order.begin(), order.end());
    std::vector<Mutant> out;
    out.reserve(count);
    for (std::size_t i : order) out.push_back(std::move(all[i]));
    return out;
}

std::vector<Mutant> truncations(const std::string& sample, std::size_t step) {
    std::vector<Mutant> out;
    // The step must be above zero or the loop would not advance. Five bytes with step 2 give the
    // lengths 0, 2 and 4.
    for (std::size_t length = 0; length < sample.size(); length += step)
        out.push_back({"cut to " + show(length), sample.substr(0, length)});
    return out;
}

std::vector<Mutant> numberSwaps(const std::string& text) {
    std::vector<Mutant> out;
    for (std::size_t i = 0; i < text.size();) {
        // Digits inside a name or a longer number do not count as a start: nothing in "sprite12"
        // is replaced, but in "a-5" the 5 is, since a dash comes before it.
        bool startsWord = i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '.');
        if (!startsWord || !isNumberStart(text, i)) {
            ++i;
            continue;
        }
        std::size_t end = numberEnd(text, i);
        for (const char* extreme : kExtremeNumbers) {
            // Works on plain text with no parser, so the result need not be valid in its format.
            // One number changes per mutant, and a "0" in the sample also meets the "0" of the
            // list, which leaves the text as it was.
            std::string bytes = text.substr(0, i) + extreme + text.substr(end);
            out.push_back({"number@" + show(i) + " " + text.substr(i, end - i) + "->" + extreme, std::move(bytes)});
        }
        // Goes on behind the whole number, so its fraction and exponent are not taken for numbers
        // of their own.
        i = end;
    }
    return out;
}

std::vector<Mutant> jsonSwaps(const std::string& text, std::size_t kindsPerValue) {
    // The sample has to be valid JSON; parse throws otherwise.
    const json original = json::parse(text);
    // One value of each kind, numbers beyond int and float, and an object that looks like a named item.
    const json replacements[] = {nullptr, true, -1, 1e300, "zz", json::array(), json::object({{"name", 7}})};
    std::vector<json::json_pointer> pointers;
    collectPointers(original, json::json_pointer(), pointers);
    const std::size_t kinds = std::size(replacements);
    std::vector<Mutant> out;
    for (std::size_t p = 0; p < pointers.size(); ++p) {
        const auto& at = pointers[p];
        const json& here = original.at(at);
        // Value p takes the kinds from p onwards, so that every kind still meets many values.
        for (std::size_t k = 0; k < std::min(kindsPerValue, kinds); ++k) {
            // With seven kinds and three per value, value 0 takes kinds 0, 1 and 2, and value 5
            // takes 5, 6 and 0.
            const json& r = replacements[(p + k) % kinds];
            // An equal replacement would only give the undamaged document again, so such a value
            // gets fewer mutants.
            if (r == here) continue;
            json changed = original;
            changed.at(at) = r;
            out.push_back({"json " + at.to_string() + " " + kindOf(here) + "->" + r.dump(), changed.dump()});
        }
        // The root can be replaced but has no parent to be removed from.
        if (at.empty()) continue;
        json changed = original;
        json& parent = changed.at(at.parent_pointer());
        if (parent.is_object()) {
            parent.erase(at.back());
            out.push_back({"json remove " + at.to_string(), changed.dump()});
        } else {
            std::size_t index = std::stoul(at.back());
            // A copy, because the erase below destroys the element and the two insertions need it.
            json item = parent[index];
            parent.erase(index);
            out.push_back({"json remove " + at.to_string(), changed.dump()});
            // The element is already gone here, so it goes in twice: [a, b, c] at index 1 becomes
            // [a, c] and then [a, b, b, c]. begin() is asked for again each time because inserting
            // can invalidate iterators.
            parent.insert(parent.begin() + long(index), item);
            parent.insert(parent.begin() + long(index), item);
            out.push_back({"json repeat " + at.to_string(), changed.dump()});
        }
    }
    return out;
}

std::vector<Mutant> plistSwaps(const std::string& xml) {
    const char* replacements[] = {"<string>zz</string>",
                                  "<integer>-2147483648</integer>",
                                  "<integer>12abc</integer>",
                                  "<real>nan</real>",
                                  "<real>1e308</real>",
                                  "<true/>",
                                  "<array/>",
                                  "<dict><key>x</key></dict>",
                                  "<gadget/>"};
    // The value elements in document order: everything inside the plist but keys.
    auto valuesOf = [](pugi::xml_document& doc) {
        std::vector<pugi::xml_node> values;
        // A std::function, because a lambda held by auto could not call itself by name.
        std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node node) {
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
                // Passes over text and comments. An element is listed before its own children, so
                // one index means the same element in every fresh parse of the same text.
                if (child.type() != pugi::node_element) continue;
                values.push_back(child);
                walk(child);
            }
        };
        walk(doc.child("plist"));
        return values;
    };
    auto save = [](pugi::xml_document& doc) {
        std::ostringstream s;
        doc.save(s, "", pugi::format_raw);
        return s.str();
    };
    pugi::xml_document probe;
    probe.load_string(xml.c_str());
    std::size_t count = valuesOf(probe).size();

    std::vector<Mutant> out;
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = valuesOf(probe)[i].name();
        for (const char* r : replacements) {
            // Each mutant starts from a new parse, so replacements do not pile up and index i
            // still fits.
            pugi::xml_document doc;
            doc.load_string(xml.c_str());
            pugi::xml_node target = valuesOf(doc)[i];
            pugi::xml_document fragment;
            fragment.load_string(r);
            // The copy goes in first because the target marks the place; once removed it could
            // not. The copy belongs to doc and does not depend on the fragment.
            target.parent().insert_copy_before(fragment.first_child(), target);
            target.parent().remove_child(target);
            out.push_back({"plist #" + show(i) + " " + name + "->" + r, save(doc)});
        }
        pugi::xml_document doc;
        doc.load_string(xml.c_str());
        pugi::xml_node target = valuesOf(doc)[i];
        target.parent().remove_child(target);
        out.push_back({"plist remove #" + show(i) + " " + name, save(doc)});
    }
    return out;
}

std::vector<Mutant> lineSwaps(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    // getline drops the line ends and join puts one after every line, so a sample without a final
    // newline gains one in its mutants.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    auto join = [](const std::vector<std::string>& parts) {
        std::string s;
        for (const auto& p : parts) s += p + "\n";
        return s;
    };
    std::vector<Mutant> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto removed = lines;
        removed.erase(removed.begin() + long(i));
        out.push_back({"line remove " + show(i), join(removed)});
        auto repeated = lines;
        // The copy lands right beside its original, so a reader meets the same line twice in a
        // row.
        repeated.insert(repeated.begin() + long(i), lines[i]);
        out.push_back({"line repeat " + show(i), join(repeated)});
        auto emptied = lines;
        emptied[i].clear();
        out.push_back({"line empty " + show(i), join(emptied)});
        auto halved = lines;
        // Integer division: seven characters leave three, and a single one leaves none. A line
        // that was already blank stays the same here and in the emptied variant.
        halved[i].resize(halved[i].size() / 2);
        out.push_back({"line half " + show(i), join(halved)});
    }
    return out;
}

std::string nested(const std::string& open, const std::string& close, int depth, const std::string& inner) {
    std::string s;
    // The depth must not be negative, as the cast would turn it into a huge size. The loops below
    // do not recurse, so deep nesting costs no stack here: depth 2 with "[", "]" and "1" gives
    // "[[1]]", and depth 0 gives the inner text alone.
    s.reserve((open.size() + close.size()) * std::size_t(depth) + inner.size());
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

} // namespace fuzz
