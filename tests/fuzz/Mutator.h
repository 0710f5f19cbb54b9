// Deterministic damage to valid samples, for feeding the asset readers what a broken or hostile file
// holds: byte-level damage (bit flips, truncations, insertions, deletions, repeats), numbers swapped for
// extreme ones, and, for JSON and property lists, every value replaced by each value of another kind.
// Every choice comes from a fixed seed, so a run is the same on every machine and a failing case can be
// found again by its label. Nothing here knows the readers; the tests pair mutants with loaders.
#pragma once
#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

namespace fuzz {

struct Mutant {
    std::string label;  // how the sample was damaged; shown when the case fails
    std::string bytes;
};

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : _state(seed) {}

    std::uint64_t next();
    // Uniform in [0, n); n must be positive.
    std::size_t below(std::size_t n) { return std::size_t(next() % n); }

    // `count` mutants, each with one to four random byte-level damages.
    std::vector<Mutant> damage(const std::string& sample, int count);
    // `count` of the mutants chosen at random (all of them when there are fewer), in their order.
    std::vector<Mutant> pick(std::vector<Mutant> all, std::size_t count);

private:
    void damageOnce(std::string& bytes, std::string& label);
    std::uint64_t _state;
};

// Every prefix of the sample shorter than the sample, in steps of `step` bytes.
std::vector<Mutant> truncations(const std::string& sample, std::size_t step = 1);
// Each number written in the text, replaced in turn by each extreme number (huge, negative, zero,
// not-a-number, beyond int and float ranges, and text that only starts like a number).
std::vector<Mutant> numberSwaps(const std::string& text);
// JSON: each value of the document, containers included, replaced in turn by values of other kinds
// (all of them, or `kindsPerValue` of them, taken in turn so that every kind is used), each object
// member removed, each array item removed and repeated. The sample must be JSON.
std::vector<Mutant> jsonSwaps(const std::string& json, std::size_t kindsPerValue = SIZE_MAX);
// Property lists: each value element replaced in turn by elements of the other kinds and by malformed
// ones, and each value or key element removed. The sample must be a property list.
std::vector<Mutant> plistSwaps(const std::string& xml);
// Line-based text: each line removed, repeated, emptied, and cut in half.
std::vector<Mutant> lineSwaps(const std::string& text);

// `open` repeated `depth` times, then `inner`, then `close` repeated `depth` times.
std::string nested(const std::string& open, const std::string& close, int depth, const std::string& inner = "");

} // namespace fuzz
