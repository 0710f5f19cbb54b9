// PNG: pixels survive a round trip exactly, other PNG kinds decode to straight RGBA, and damaged or
// hostile bytes give false without a crash.
#include <sys/stat.h>

#include <png.h>
#include <zlib.h>

#include <cstring>
#include <random>

#include "IoTest.h"
#include "engine/io/PngCodec.h"

namespace {

using ve::PngCodec;

// Fills all four channels, alpha included, with changing bytes, so lost or premultiplied alpha
// shows up. Each value is cut to 8 bits: at i = 7 it is 259 + 1 = 260, stored as 4. The i / 7 term
// keeps the sequence from simply repeating every 256 bytes.
std::vector<std::uint8_t> pattern(int w, int h) {
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = std::uint8_t(i * 37 + i / 7);
    return rgba;
}

// A PNG of another colour type, written with libpng directly.
std::vector<std::uint8_t> encodeGray(const std::vector<std::uint8_t>& gray, int w, int h) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng hands its output over in pieces. The vector's address travels as the io pointer, and
    // the callback fetches it back to append each piece, so the vector must outlive the writing.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // At 8 bits a grey pixel is one byte and rows have no padding, so row y starts at y * w.
    for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(gray.data() + y * w));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

using PngCodecTest = IoTest;

TEST_F(PngCodecTest, RoundTripKeepsEveryByte) {
    // None but the first is square, so swapped width and height would be noticed.
    const std::pair<int, int> sizes[] = {{1, 1}, {3, 5}, {64, 2}, {17, 33}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto rgba = pattern(w, h);
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(PngCodec::encode(rgba.data(), w, h, png));
        std::vector<std::uint8_t> back;
        int bw = 0, bh = 0;
        ASSERT_TRUE(PngCodec::decode(png.data(), png.size(), back, bw, bh));
        EXPECT_EQ(bw, w);
        EXPECT_EQ(bh, h);
        EXPECT_EQ(back, rgba);
    }
}

TEST_F(PngCodecTest, ImagesSaveAndLoadTopRowFirst) {
    ve::Image image;
    ASSERT_TRUE(image.initWithColor(2, 2, 0, 0, 0, 255));
    // Only the top row is marked. If saving or loading turned the rows over, the marks would move
    // from bytes 0 and 7 to bytes 8 and 15.
    std::uint8_t* top = image.getData();
    top[0] = 255;  // top-left red
    top[7] = 10;   // top-right nearly transparent
    ASSERT_TRUE(image.saveToFile((_dir / "saved.png").string()));
    ve::Image loaded;
    // Saving took a full path, while loading takes a name looked up in the asset folder; both mean
    // the same file.
    ASSERT_TRUE(loaded.initWithImageFile("saved.png"));
    ASSERT_EQ(loaded.getDataLen(), 16u);
    EXPECT_EQ(std::memcmp(loaded.getData(), image.getData(), 16), 0);
    // A missing folder makes the save fail; it is not created on the way.
    EXPECT_FALSE(image.saveToFile((_dir / "no/such/folder/x.png").string()));
}

TEST_F(PngCodecTest, OnlyAFileOrALinkIsEverReplacedByAPicture) {
    const std::uint8_t rgba[4] = {1, 2, 3, 255};
    const std::string pipe = (_dir / "pipe").string();
    // Opening a pipe for writing waits until someone reads it, and renaming a file over it would
    // replace it. The encoder therefore has to look at what the target is before it does either.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directories(_dir / "folder");
    for (const char* target : {"pipe", "folder"}) {
        EXPECT_FALSE(ve::PngCodec::encodeToFile(rgba, 1, 1, (_dir / target).string())) << target;
    }
    // symlink_status describes the entry itself and does not follow a link.
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(pipe)));
    EXPECT_TRUE(std::filesystem::is_directory(_dir / "folder"));
    // Nothing is left beside them either.
    std::size_t entries = 0;
    // Adds 1 for each name starting with a dot. The pipe and the folder have none, so 0 means no
    // hidden file stayed behind.
    for (const auto& entry : std::filesystem::directory_iterator(_dir)) entries += entry.path().filename().string()[0] == '.';
    EXPECT_EQ(entries, 0u);
    // A file is replaced, as before.
    std::ofstream(_dir / "old.png") << "old";
    EXPECT_TRUE(ve::PngCodec::encodeToFile(rgba, 1, 1, (_dir / "old.png").string()));
}

TEST_F(PngCodecTest, GrayPicturesBecomeOpaqueRgba) {
    std::vector<std::uint8_t> gray = {0, 128, 255, 7};
    auto png = encodeGray(gray, 2, 2);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(PngCodec::decode(png.data(), png.size(), rgba, w, h));
    ASSERT_EQ(rgba.size(), 16u);
    // Each grey value must be copied to red, green and blue, with alpha filled in as 255.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rgba[i * 4], gray[i]);
        EXPECT_EQ(rgba[i * 4 + 1], gray[i]);
        EXPECT_EQ(rgba[i * 4 + 2], gray[i]);
        EXPECT_EQ(rgba[i * 4 + 3], 255);
    }
}

TEST_F(PngCodecTest, DamagedInputIsRefused) {
    auto rgba = pattern(16, 16);
    std::vector<std::uint8_t> good;
    ASSERT_TRUE(PngCodec::encode(rgba.data(), 16, 16, good));

    std::vector<std::vector<std::uint8_t>> inputs = {{}, {0x89, 'P', 'N', 'G'}, {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}};
    // 8 keeps just the signature, 20 ends inside the header chunk, 33 ends right after it, and 50
    // lies beyond it. The last cut removes the 12-byte end chunk and one byte before it.
    for (std::size_t cut : {8u, 20u, 33u, 50u, unsigned(good.size() - 13)})
        inputs.emplace_back(good.begin(), good.begin() + long(cut));
    auto badCrc = good;
    badCrc[40] ^= 0xFF;  // inside the pixel data
    inputs.push_back(badCrc);
    auto huge = good;  // a header claiming 100000 × 100000 pixels, with a matching checksum
    // 100000 is 0x000186A0, stored high byte first. Width is at offset 16, after the 8-byte
    // signature and the chunk's length and type, and height follows at 20.
    const std::uint8_t side[4] = {0x00, 0x01, 0x86, 0xA0};
    std::memcpy(&huge[16], side, 4);
    std::memcpy(&huge[20], side, 4);
    // The checksum covers the 4-byte type and the 13 header bytes, 17 in all from offset 12, and
    // is stored at 29. Without a matching one the header would be refused for its checksum, and
    // the claimed size would never be put to the test.
    std::uint32_t crc = std::uint32_t(crc32(0, &huge[12], 17));
    const std::uint8_t crcBytes[4] = {std::uint8_t(crc >> 24), std::uint8_t(crc >> 16), std::uint8_t(crc >> 8),
                                      std::uint8_t(crc)};
    std::memcpy(&huge[29], crcBytes, 4);
    inputs.push_back(huge);
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 50; ++i) {
        auto noisy = good;
        // The first 8 bytes are left alone so that the noise gets past the signature check and
        // reaches the chunk reading.
        for (int k = 0; k < 4; ++k) noisy[8 + random() % (noisy.size() - 8)] = std::uint8_t(random());
        inputs.push_back(noisy);
    }

    int refused = 0;
    for (const auto& bytes : inputs) {
        std::vector<std::uint8_t> out;
        // Starting at -1 shows that a refused decode sets the width to 0 and does not merely leave
        // it untouched.
        int w = -1, h = -1;
        bool ok = PngCodec::decode(bytes.data(), bytes.size(), out, w, h);
        if (!ok) {
            ++refused;
            EXPECT_TRUE(out.empty());
            EXPECT_EQ(w, 0);
        } else {
            EXPECT_EQ(out.size(), std::size_t(w) * h * 4);  // noise that libpng tolerates still decodes sanely
        }
    }
    // Ten is the number of inputs made by hand: 3 short ones, 5 cuts, the changed byte and the
    // huge header. Noisy ones are not counted on, as some may still decode.
    EXPECT_GE(refused, 10);
    std::vector<std::uint8_t> out;
    int w = 0, h = 0;
    // A null pointer must be refused even when the length claims 100 bytes, and a picture of zero
    // width cannot be encoded.
    EXPECT_FALSE(PngCodec::decode(nullptr, 100, out, w, h));
    EXPECT_FALSE(PngCodec::encode(rgba.data(), 0, 16, out));
}

TEST_F(PngCodecTest, ImageFromAMissingOrBrokenFileIsEmptyWithOneLogLine) {
    // The signature is right and only what follows is not, so the failure comes after the file has
    // been recognised as a PNG.
    writeText(_dir / "broken.png", "\x89PNG\r\n\x1a\n garbage");
    ve::Image missing, broken;
    EXPECT_FALSE(missing.initWithImageFile("absent.png"));
    EXPECT_FALSE(broken.initWithImageFile("broken.png"));
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_TRUE(broken.isEmpty());
    EXPECT_EQ(broken.getWidth(), 0);
    // One line for each failed load, in the order of the loads.
    ASSERT_EQ(_logs.size(), 2u);
    EXPECT_NE(_logs[0].find("absent.png"), std::string::npos);
    EXPECT_NE(_logs[1].find("broken.png"), std::string::npos);
}

} // namespace
