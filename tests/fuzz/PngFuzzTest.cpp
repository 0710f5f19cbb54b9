// Damaged and forged PNG pictures: the decoder, images and the texture cache give a whole picture or
// nothing, and a file that cannot be used costs one log line.
#include <utility>
#include <vector>

#include "engine/io/PngCodec.h"
#include "engine/scene/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "fuzz/FuzzTest.h"
#include "fuzz/Samples.h"

namespace fuzz {
namespace {

using PngFuzzTest = FuzzTest;

struct Sample {
    const char* name;
    std::string png;
};

std::vector<Sample> samples() {
    return {{"rgba", pngRgba(5, 3)},
            {"palette", pngOfKind(PngKind::PALETTE, 6, 3)},
            {"gray1", pngOfKind(PngKind::GRAY1, 11, 2)},
            {"grayAlpha16", pngOfKind(PngKind::GRAY_ALPHA16, 3, 4)},
            {"interlaced", pngOfKind(PngKind::INTERLACED_RGB, 9, 9)}};
}

// Every way in: the decoder, an image from memory, a texture from a file through the asset look-up.
// They must agree, and a picture is either whole or absent.
void expectWholeOrNothing(FuzzTest& t, std::vector<std::string>& lines, const std::string& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::vector<std::uint8_t> rgba;
    int w = -1, h = -1;
    bool decoded = ve::PngCodec::decode(data, bytes.size(), rgba, w, h);
    if (decoded) {
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        ASSERT_EQ(rgba.size(), std::size_t(w) * std::size_t(h) * 4);
    } else {
        EXPECT_TRUE(rgba.empty());
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
    }

    ve::Image image;
    EXPECT_EQ(image.initWithImageData(data, bytes.size()), decoded);
    EXPECT_EQ(image.isEmpty(), !decoded);
    EXPECT_EQ(lines.size(), decoded ? 0u : 1u) << describe(lines);
    lines.clear();

    // A texture is made from the header alone and its pixels come when first asked for: whole, or none
    // with the one line for a picture that cannot be decoded said then (or at once, for a bad header).
    int headerW = 0, headerH = 0;
    const bool header = ve::PngCodec::readHeader(data, bytes.size(), headerW, headerH);
    if (decoded) {
        EXPECT_TRUE(header) << "a picture that decodes has a header that reads";
    }
    t.writeAsset("picture.png", bytes);
    ve::Texture2D* texture = ve::TextureCache::getInstance().addImage("picture.png");
    EXPECT_EQ(texture != nullptr, header);
    EXPECT_EQ(ve::TextureCache::getInstance().addImage("picture.png"), texture) << "asked twice";
    if (texture) {
        EXPECT_EQ(texture->getPixelsWide(), headerW);
        EXPECT_EQ(texture->getPixelsHigh(), headerH);
        if (decoded) {
            EXPECT_EQ(std::make_pair(headerW, headerH), std::make_pair(w, h));
        }
        EXPECT_EQ(texture->getPixels().isEmpty(), !decoded);
        t.draw(ve::Sprite::createWithTexture(texture));
    }
    EXPECT_EQ(lines.size(), decoded ? 0u : 1u) << describe(lines);
}

TEST_F(PngFuzzTest, DamagedPicturesDecodeWhollyOrNotAtAll) {
    Mutator mutator(0x504E47);
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        std::vector<Mutant> mutants = truncations(sample.png);
        for (auto& m : mutator.damage(sample.png, 400)) mutants.push_back(std::move(m));
        // With the checksums mended the damage gets past the chunk checks into the header and the pixels.
        for (auto& m : mutator.damage(sample.png, 500)) {
            m.bytes = withPngChecksums(m.bytes);
            m.label += " mended";
            mutants.push_back(std::move(m));
        }
        forEach(mutants, [&](const Mutant& m) { expectWholeOrNothing(*this, _logs, m.bytes); });
    }
}

TEST_F(PngFuzzTest, ForgedHeadersAreRefusedWithoutReservingTheirSize) {
    // The header of a 5 × 3 picture rewritten, checksum mended, the same 5 × 3 pixel data after it.
    struct Header {
        std::uint32_t width, height;
        int depth, colour, interlace;
    };
    const Header headers[] = {
        {100000, 100000, 8, 6, 0}, {16384, 16384, 8, 6, 0}, {16384, 16384, 16, 6, 1}, {16384, 8192, 1, 0, 0},
        {16385, 1, 8, 6, 0},       {1, 16385, 8, 6, 0},     {16384, 1, 8, 6, 0},      {1, 16384, 8, 6, 0},
        {0, 3, 8, 6, 0},           {5, 0, 8, 6, 0},         {0x7FFFFFFF, 3, 8, 6, 0}, {0xFFFFFFFF, 0xFFFFFFFF, 8, 6, 0},
        {5, 3, 3, 6, 0},           {5, 3, 8, 1, 0},         {5, 3, 16, 3, 0},         {5, 3, 2, 2, 0},
        {5, 3, 8, 6, 2},           {5, 3, 0, 0, 0},         {5, 3, 8, 7, 0},          {5, 3, 255, 255, 255},
    };
    const std::string good = pngRgba(5, 3);
    std::vector<Mutant> mutants;
    for (const Header& h : headers) {
        mutants.push_back({std::to_string(h.width) + "x" + std::to_string(h.height) + " depth " +
                               std::to_string(h.depth) + " colour " + std::to_string(h.colour) + " interlace " +
                               std::to_string(h.interlace),
                           withPngHeader(good, h.width, h.height, h.depth, h.colour, h.interlace)});
    }
    forEach(mutants, [&](const Mutant& m) {
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_FALSE(ve::PngCodec::decode(reinterpret_cast<const std::uint8_t*>(m.bytes.data()), m.bytes.size(),
                                          rgba, w, h));
        writeAsset("forged.png", m.bytes);
        ve::Image image;
        EXPECT_FALSE(image.initWithImageFile("forged.png"));
        EXPECT_EQ(_logs.size(), 1u) << describe(_logs);
    });
}

TEST_F(PngFuzzTest, PicturesPackedAsTightlyAsDeflateAllowsStillDecode) {
    begin("flat pictures");
    for (auto [w, h] : {std::pair{4096, 1024}, std::pair{1, 65536 / 8}, std::pair{16384, 8}}) {
        const std::string png = flatPng(w, h);
        std::vector<std::uint8_t> rgba;
        int dw = 0, dh = 0;
        EXPECT_TRUE(ve::PngCodec::decode(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), rgba, dw, dh))
            << w << "x" << h << " in " << png.size() << " bytes";
        EXPECT_EQ(dw, w);
        EXPECT_EQ(dh, h);
    }
}

} // namespace
} // namespace fuzz
