// Data embedded in asset files: damaged base64 text and damaged gzip or zlib streams decode to bytes or
// to none, and a small stream that would inflate to hundreds of megabytes gives none.
#include <zlib.h>

#include "engine/io/Base64.h"
#include "fuzz/FuzzTest.h"
#include "fuzz/Samples.h"

namespace fuzz {
namespace {

using EmbeddedDataFuzzTest = FuzzTest;

// compressBound gives the largest size the result can have. compress2 then replaces length with
// the size really written, and the final resize cuts off the unused zero bytes.
std::string zlibStream(const std::string& bytes) {
    uLongf length = compressBound(uLong(bytes.size()));
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
              uLong(bytes.size()), 9);
    out.resize(length);
    return out;
}

TEST_F(EmbeddedDataFuzzTest, DamagedTextAndStreamsDecodeOrGiveNone) {
    Mutator mutator(0x42363447);
    const std::string picture = pngRgba(6, 6);
    const std::string text = ve::base64Encode(reinterpret_cast<const std::uint8_t*>(picture.data()), picture.size());
    for (auto& m : mutator.damage(text, 600)) {
        SCOPED_TRACE(m.label);
        begin(m.label);
        auto bytes = ve::base64Decode(m.bytes);
        if (bytes) {
            // Four characters of base64 carry three bytes, so eight characters can give at most
            // six.
            EXPECT_LE(bytes->size(), m.bytes.size() * 3 / 4);
        }
    }
    for (const std::string& stream : {gzip(picture), zlibStream(picture)}) {
        // Prefixes of every even length, beginning with the empty one; the full stream is not
        // among them.
        std::vector<Mutant> mutants = truncations(stream, 2);
        for (auto& m : mutator.damage(stream, 600)) mutants.push_back(std::move(m));
        for (const Mutant& m : mutants) {
            SCOPED_TRACE(m.label);
            begin(m.label);
            auto bytes = ve::inflateAny(reinterpret_cast<const std::uint8_t*>(m.bytes.data()), m.bytes.size());
            // Only labels that start with "cut" come from the truncations. Those of damage() start
            // with "damage#", and such a stream may still inflate, for instance when its rounds
            // left the bytes as they were.
            if (bytes && m.label.rfind("cut", 0) == 0) ADD_FAILURE() << "a cut stream inflated";
        }
    }
}

TEST_F(EmbeddedDataFuzzTest, AnInflationBombGivesNone) {
    begin("bomb");
    const std::string& bomb = gzipBomb();
    // Keeps the input itself small, under 2 MiB, so that the refusal below is about what it would
    // inflate to.
    ASSERT_LT(bomb.size(), std::size_t(2) << 20);
    EXPECT_FALSE(ve::inflateAny(reinterpret_cast<const std::uint8_t*>(bomb.data()), bomb.size()));
}

} // namespace
} // namespace fuzz
