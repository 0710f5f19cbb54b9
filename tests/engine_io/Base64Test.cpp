// Base64 text and compressed streams embedded in asset files.
#include <zlib.h>

#include "IoTest.h"
#include "engine/io/Base64.h"

namespace {

// Checks base64 text and zlib or gzip streams against known bytes, and makes sure that malformed
// input is refused. bytesOf() turns literals into the byte vectors that the decoders produce.
// compress() builds real streams with zlib, which are then given to inflateAny() whole, cut short
// or altered.
std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// zlib (windowBits 15) or gzip (31) compression of the bytes.
std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& in, int windowBits) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() depends on the settings of the stream, so it must follow deflateInit2(). A
    // buffer of that size lets one deflate() call with Z_FINISH write the whole stream, and it is
    // then trimmed to total_out.
    std::vector<std::uint8_t> out(deflateBound(&z, uLong(in.size())) + 32);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(Base64Test, DecodesWithOrWithoutPaddingAndIgnoresWhitespace) {
    // The last pair uses both symbols outside letters and digits: / is 63, + is 62 and 8 is 60,
    // whose bits join to FF EF.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"Zg==", "f"}, {"Zm8=", "fo"}, {"Zm9v", "foo"}, {"Zm9vYg", "foob"},
        {" Zm9v\nYmFy\r\n", "foobar"}, {"/+8=", "\xff\xef"},
    };
    for (auto [text, expected] : cases) {
        auto decoded = ve::base64Decode(text);
        ASSERT_TRUE(decoded) << text;
        EXPECT_EQ(*decoded, bytesOf(expected)) << text;
    }
}

TEST(Base64Test, RefusesWhatIsNotBase64) {
    // A lone last character, as in "Z" or "Zm9vY", carries 6 bits, too few for a byte. The others
    // have a foreign character, too much padding, or data after the padding.
    for (const char* text : {"Zm9v!", "Zg=a", "Z", "Zg===", "Zm9vY", "Zg==Zg=="})
        EXPECT_FALSE(ve::base64Decode(text)) << text;
}

TEST(Base64Test, EncodeAndDecodeAreInverse) {
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = std::uint8_t(i);
    // Lengths 0 to 3 cover each padding case, and 256 covers every byte value.
    for (std::size_t n : {0u, 1u, 2u, 3u, 255u, 256u}) {
        std::string text = ve::base64Encode(all.data(), n);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(*ve::base64Decode(text), std::vector<std::uint8_t>(all.begin(), all.begin() + long(n)));
    }
}

TEST(InflateTest, ZlibAndGzipStreamsInflateAndDamagedOnesDoNot) {
    std::vector<std::uint8_t> data;
    for (int i = 0; i < 100000; ++i) data.push_back(std::uint8_t(i % 251 ^ (i / 1000)));
    for (int windowBits : {15, 31}) {
        auto packed = compress(data, windowBits);
        auto unpacked = ve::inflateAny(packed.data(), packed.size());
        ASSERT_TRUE(unpacked);
        EXPECT_EQ(*unpacked, data);

        auto truncated = ve::inflateAny(packed.data(), packed.size() / 2);
        EXPECT_FALSE(truncated);
        auto damaged = packed;
        // A changed byte either breaks the compressed data or makes the checksum at the end
        // disagree.
        damaged[damaged.size() / 2] ^= 0x5A;
        EXPECT_FALSE(ve::inflateAny(damaged.data(), damaged.size()));
    }
    auto text = bytesOf("plain text, not compressed");
    EXPECT_FALSE(ve::inflateAny(text.data(), text.size()));
    EXPECT_FALSE(ve::inflateAny(nullptr, 0));
}

} // namespace
