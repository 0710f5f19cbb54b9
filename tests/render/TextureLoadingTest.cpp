// Pictures loaded off the frame: a texture knows its size from the file's header at once, its pixels
// come from the decoder's workers (or the main thread) when first wanted and equal a plain decode;
// a body that does not decode logs once, when wanted, and shows nothing; pictures loaded under
// DecodeWhenDrawn are decoded only once they are about to be drawn; pictures asked for ahead (named by
// a scene or atlas file) are decoded before their load and taken by it, and what cannot load is left
// for the load to log, once for each picture whatever refused it; large pictures let go of are freed on
// a worker; the header check itself; no more workers than the processors the process may use; and,
// with no workers, pictures read ahead decoded on the main thread in the time each step is given.
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "RenderFixture.h"
#include "engine/io/PngCodec.h"
#include "engine/scene/SceneFileReader.h"
#include "engine/render/DecodeAhead.h"
#include "engine/render/SdlTextureCache.h"
#include "engine/render/TexelRows.h"
#include "engine/scene/PictureDecoder.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "support/AssetFolderTest.h"

namespace {

std::vector<std::uint8_t> pngOf(int w, int h, const rt::PixelFunction& f) {
    std::vector<std::uint8_t> rgba = rt::paint(w, h, f), png;
    EXPECT_TRUE(ve::PngCodec::encode(rgba.data(), w, h, png));
    return png;
}

class TextureLoading : public AssetFolderTest {
protected:
    void writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(_dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                            std::streamsize(bytes.size()));
    }
    static ve::Color4B gradient(int x, int y) { return ve::Color4B(std::uint8_t(x * 9), std::uint8_t(y * 7), 90, 255); }
};

TEST_F(TextureLoading, SizeAtOnceAndThePixelsOfAPlainDecodeWhenWanted) {
    // Enough pictures that several are decoding on workers while others are taken.
    for (int i = 0; i < 12; ++i) writeBytes("p" + std::to_string(i) + ".png", pngOf(20 + i, 10, gradient));
    std::vector<ve::Texture2D*> textures;
    for (int i = 0; i < 12; ++i) textures.push_back(ve::TextureCache::getInstance().addImage("p" + std::to_string(i) + ".png"));
    for (int i = 11; i >= 0; --i) {
        ve::Texture2D* t = textures[std::size_t(i)];
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getContentSize(), ve::Size(float(20 + i), 10));
        const std::vector<std::uint8_t> expected = rt::paint(20 + i, 10, gradient);
        const ve::Image& pixels = t->getPixels();
        EXPECT_FALSE(t->isPending());
        ASSERT_EQ(pixels.getWidth(), 20 + i);
        EXPECT_EQ(std::vector<std::uint8_t>(pixels.getData(), pixels.getData() + pixels.getDataLen()), expected);
    }
    EXPECT_TRUE(_logs.empty());
}

TEST_F(TextureLoading, ABodyThatDoesNotDecodeLogsOnceWhenWantedAndDrawsNothing) {
    std::vector<std::uint8_t> png = pngOf(16, 16, gradient);
    // The header and the first chunk's framing stay; the compressed pixels are scrambled.
    for (std::size_t i = 41; i + 12 < png.size(); ++i) png[i] = std::uint8_t(png[i] * 31 + 17);
    writeBytes("scrambled.png", png);
    ve::Sprite* sprite = ve::Sprite::create("scrambled.png");
    ASSERT_NE(sprite, nullptr) << "the header was sound";
    EXPECT_EQ(sprite->getContentSize(), ve::Size(16, 16));
    EXPECT_EQ(countLogs("scrambled.png"), 0u) << "nothing is known yet";

    ve::OffscreenTarget target(16, 16);
    sprite->setAnchorPoint(ve::Vec2(0, 0));
    target.begin(rt::BLACK);
    sprite->visit(*target.getRenderer(), ve::AffineTransform::IDENTITY, 255, ve::Color3B::WHITE);
    target.end(false);
    EXPECT_EQ(rt::show(rt::read(target).at(8, 8)), rt::show(rt::BLACK));
    EXPECT_EQ(countLogs("malformed picture scrambled.png"), 1u);
    EXPECT_TRUE(sprite->getTexture()->getPixels().isEmpty());
    EXPECT_EQ(countLogs("scrambled.png"), 1u) << "logged once";
}

TEST_F(TextureLoading, PicturesLoadedToDecodeWhenDrawnWaitForTheirFirstDraw) {
    writeBytes("shown.png", pngOf(8, 8, [](int, int) { return rt::RED; }));
    writeBytes("hidden.png", pngOf(8, 8, [](int, int) { return rt::GREEN; }));
    ve::Scene* scene = ve::Scene::create();
    const std::size_t parkedBefore = ve::PictureDecoder::getInstance().parkedCount();
    {
        ve::TextureCache::DecodeWhenDrawn whenDrawn;
        ve::Sprite* shown = ve::Sprite::create("shown.png");
        ve::Sprite* hidden = ve::Sprite::create("hidden.png");
        ASSERT_TRUE(shown && hidden);
        shown->setAnchorPoint(ve::Vec2(0, 0));
        hidden->setVisible(false);
        scene->addChild(shown);
        scene->addChild(hidden);
    }
    EXPECT_EQ(ve::PictureDecoder::getInstance().parkedCount(), parkedBefore + 2);
    ve::decodeAheadOfDrawing(scene);
    EXPECT_EQ(ve::PictureDecoder::getInstance().parkedCount(), parkedBefore + 1) << "the hidden one still waits";

    ve::OffscreenTarget target(8, 8);
    target.begin(rt::BLACK);
    scene->visit(*target.getRenderer(), ve::AffineTransform::IDENTITY, 255, ve::Color3B::WHITE);
    target.end(false);
    EXPECT_EQ(rt::show(rt::read(target).at(4, 4)), rt::show(rt::RED));
    EXPECT_TRUE(ve::TextureCache::getInstance().getTextureForKey("hidden.png")->isPending());

    // A parked picture taken without a draw ahead is decoded there and then.
    const ve::Image& hidden = ve::TextureCache::getInstance().getTextureForKey("hidden.png")->getPixels();
    ASSERT_FALSE(hidden.isEmpty());
    EXPECT_EQ(hidden.getData()[1], 255);
    EXPECT_EQ(ve::PictureDecoder::getInstance().parkedCount(), parkedBefore);
    // Outside the scope pictures decode at once again.
    writeBytes("later.png", pngOf(2, 2, [](int, int) { return rt::BLUE; }));
    ASSERT_NE(ve::TextureCache::getInstance().addImage("later.png"), nullptr);
    EXPECT_EQ(ve::PictureDecoder::getInstance().parkedCount(), parkedBefore);
}

TEST_F(TextureLoading, PicturesASceneFileWouldLoadReadWithoutBuildingIt) {
    writeAsset("room.csb", R"({"root":{"children":[
        {"class":"sprite","picture":"a.png"},
        {"name":"box","children":[{"class":"sprite","picture":"b.png"},{"class":"sprite","picture":"a.png"}]},
        {"class":"sprite","plist":"sheet.plist","frame":"f1","picture":"framed.png"},
        {"picture":"not-a-sprite.png"},
        {"name":"shut","visible":false,"children":[{"class":"sprite","picture":"under-shut.png"}]},
        {"class":"sprite","name":"card","visible":false,"picture":"card.png",
         "children":[{"class":"sprite","visible":false,"picture":"deeper.png"}]}]}})");
    writeAsset("broken.csb", R"({"root":{"children":[)");
    using Names = std::vector<std::string>;
    struct Case {
        const char* file;
        bool onlyShown;
        Names shown, expected;
    };
    const Case cases[] = {
        {"room.csb", false, {}, {"a.png", "b.png", "under-shut.png", "card.png", "deeper.png"}},
        {"room.csb", true, {}, {"a.png", "b.png"}},
        {"room.csb", true, {"card"}, {"a.png", "b.png", "card.png"}},
        {"room.csb", true, {"shut", "card"}, {"a.png", "b.png", "under-shut.png", "card.png"}},
        {"broken.csb", false, {}, {}},
        {"absent.csb", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.onlyShown ? " shown" : ""));
        EXPECT_EQ(ve::SceneFileReader::pictureNames(c.file, c.onlyShown, c.shown), c.expected);
    }
    EXPECT_TRUE(_logs.empty()) << "building the file is what logs";
}

TEST_F(TextureLoading, APictureAskedForAheadDecodesThenAndItsLoadTakesIt) {
    writeBytes("early.png", pngOf(6, 4, gradient));
    writeBytes("badheader.png", {0x89, 'P', 'N', 'G'});
    std::filesystem::create_directories(_dir / "skel");
    writeBytes("skel/page.png", pngOf(3, 3, gradient));
    writeAsset("skel/x.atlas", "page.png\nsize: 3,3\nregion\n  xy: 0, 0\n  size: 3, 3\n");
    ve::TextureCache& cache = ve::TextureCache::getInstance();
    const std::size_t parkedBefore = ve::PictureDecoder::getInstance().parkedCount();
    {
        // Asked for ahead means about to be drawn, so it is not parked.
        ve::TextureCache::DecodeWhenDrawn whenDrawn;
        for (const char* name : {"early.png", "badheader.png", "absent.png", ""}) cache.prefetch(name);
        cache.prefetchAtlasPages("skel/x.atlas");
        cache.prefetchAtlasPages("absent.atlas");
    }
    EXPECT_EQ(ve::PictureDecoder::getInstance().parkedCount(), parkedBefore);
    EXPECT_TRUE(_logs.empty());
    EXPECT_EQ(cache.getTextureForKey("badheader.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("skel/page.png"), nullptr) << "named from the atlas's folder";

    ve::Texture2D* early = cache.getTextureForKey("early.png");
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(cache.addImage("early.png"), early);
    cache.prefetch("early.png");
    EXPECT_EQ(cache.getTextureForKey("early.png"), early) << "asked for again, it stays";
    const ve::Image& pixels = early->getPixels();
    EXPECT_EQ(std::vector<std::uint8_t>(pixels.getData(), pixels.getData() + pixels.getDataLen()),
              rt::paint(6, 4, gradient));

    EXPECT_EQ(cache.addImage("badheader.png"), nullptr);
    EXPECT_EQ(cache.addImage("absent.png"), nullptr);
    EXPECT_EQ(countLogs("malformed picture badheader.png"), 1u);
    EXPECT_EQ(countLogs("missing picture absent.png"), 1u);
    cache.prefetch("absent.png");
    EXPECT_EQ(cache.addImage("absent.png"), nullptr);
    EXPECT_EQ(countLogs("absent.png"), 1u) << "a name known to fail is not read again";
}


// However often a picture that cannot load is asked for (read ahead, loaded, shown by a sprite), and by
// whichever loader, its name comes up in exactly one log line: a missing file, a malformed or oversized
// header, and a file the reader refuses to read (larger than it reads at all), whose refusal is the line.
TEST_F(TextureLoading, APictureThatCannotLoadIsOneLogLineWhateverRefusedIt) {
    std::vector<std::uint8_t> wide = pngOf(4, 4, gradient);
    wide[17] = 0x50;  // a width past the decoder's limit
    const auto tooLargeToRead = [this](const char* name) {
        writeBytes(name, pngOf(4, 4, gradient));
        std::filesystem::resize_file(_dir / name, std::uintmax_t(33) << 20);  // sparse: nothing is written
    };
    writeBytes("header.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'});
    writeBytes("wide.png", wide);
    tooLargeToRead("huge.png");
    for (const char* name : {"absent.png", "header.png", "wide.png", "huge.png"}) {
        SCOPED_TRACE(name);
        ve::TextureCache& cache = ve::TextureCache::getInstance();
        cache.prefetch(name);
        EXPECT_EQ(cache.addImage(name), nullptr);
        EXPECT_EQ(cache.addImage(name), nullptr);
        ve::Sprite::create(name);
        EXPECT_EQ(countLogs(name), 1u);
    }
    EXPECT_EQ(countLogs("missing picture absent.png"), 1u);
    EXPECT_EQ(countLogs("malformed picture wide.png"), 1u);
    EXPECT_EQ(countLogs("huge.png is larger than"), 1u);

    tooLargeToRead("huge-image.png");
    for (const char* name : {"absent-image.png", "huge-image.png"}) {
        SCOPED_TRACE(name);
        ve::RefPtr<ve::Image> image(new ve::Image());
        image->release();
        EXPECT_FALSE(image->initWithImageFile(name));
        EXPECT_EQ(countLogs(name), 1u);
    }
}

// A software renderer's cache asks the decoder to sum up each picture's rows as it decodes it, so a
// picture drawn for the first time has them at once, even in a frame whose own summing up is spent; what
// comes is what summing up the pixels would give.
TEST_F(TextureLoading, PicturesDecodedForTheRasteriserComeWithTheirRowsSummedUp) {
    auto ends = [](int x, int y) { return ve::Color4B(9, 9, 9, x < y % 4 ? 0 : x > 12 ? 128 : 255); };
    writeBytes("rows.png", pngOf(16, 6, ends));
    ve::RefPtr<ve::Texture2D> spender = rt::solidTexture(1100, 1000, ve::Color4B(1, 2, 3, 255));
    ve::SdlTextureCache cache;
    ASSERT_NE(cache.getCopy(*spender)->rows, nullptr) << "the frame's summing up spent on the first picture";

    ve::Texture2D* picture = ve::TextureCache::getInstance().addImage("rows.png");
    ASSERT_NE(picture, nullptr);
    const ve::SoftwareRasterizer::Texture* copy = cache.getCopy(*picture);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->rows, nullptr) << "came with the decode";
    std::vector<ve::SoftwareRasterizer::TexelRow> expected;
    ve::scanTexelRows(copy->rgba, 16, 6, expected);
    for (int y = 0; y < 6; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(copy->rows[y].firstShown, expected[std::size_t(y)].firstShown);
        EXPECT_EQ(copy->rows[y].lastShown, expected[std::size_t(y)].lastShown);
        EXPECT_EQ(copy->rows[y].opaqueFirst, expected[std::size_t(y)].opaqueFirst);
        EXPECT_EQ(copy->rows[y].opaqueLast, expected[std::size_t(y)].opaqueLast);
    }
    EXPECT_EQ(copy->rows[5].firstShown, 1);
    EXPECT_EQ(copy->rows[5].opaqueLast, 12);

    // A new version of the pixels is not what was summed up: summed up again in its own time.
    std::vector<std::uint8_t> opaque(16 * 6 * 4, 255);
    picture->updateRegion(0, 0, 16, 6, opaque.data());
    EXPECT_EQ(cache.getCopy(*picture)->rows, nullptr);
    ve::PictureDecoder::setSummary(nullptr);
}

// A room left behind: its pictures go once nothing holds them, and come back from the file when asked
// for again; pictures still held, read ahead and not yet asked for (until the next purge), kept, or
// registered from an image stay.
TEST_F(TextureLoading, PicturesNothingHoldsGoAndAreReadAgainWhenAskedFor) {
    for (const char* name : {"held.png", "loose.png", "ahead.png", "kept.png"}) writeBytes(name, pngOf(5, 3, gradient));
    ve::TextureCache& cache = ve::TextureCache::getInstance();
    ve::Texture2D* held = cache.addImage("held.png");
    ASSERT_NE(held, nullptr);
    held->retain();
    ASSERT_NE(cache.addImage("loose.png"), nullptr);
    cache.prefetch("ahead.png");
    ASSERT_NE(cache.addImage("kept.png"), nullptr);
    cache.keep("kept.png");
    ve::Image image;
    image.initWithColor(2, 2, 1, 2, 3, 255);
    ASSERT_NE(cache.addImage(&image, "painted"), nullptr);

    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("held.png"), held);
    EXPECT_EQ(cache.getTextureForKey("loose.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("ahead.png"), nullptr) << "read ahead for a build still to come";
    EXPECT_NE(cache.getTextureForKey("kept.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("painted"), nullptr) << "no file to read it again from";

    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("ahead.png"), nullptr) << "never asked for by the build it was read for";
    ve::Texture2D* again = cache.addImage("loose.png");
    ASSERT_NE(again, nullptr);
    const ve::Image& pixels = again->getPixels();
    EXPECT_EQ(std::vector<std::uint8_t>(pixels.getData(), pixels.getData() + pixels.getDataLen()), rt::paint(5, 3, gradient));
    held->release();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("held.png"), nullptr) << "let go once nothing holds it";
    EXPECT_TRUE(_logs.empty());
}
// A texture's pixels go when it does: a large picture's on a decoder worker (handing megabytes back to
// the system costs a frame a millisecond or more), a small one's at once where the texture went, and
// pixels someone else still holds stay with them.
TEST_F(TextureLoading, ALargePictureLetGoOfIsFreedOnAWorkerASmallOneAtOnce) {
    struct Watched : ve::Image {
        std::atomic<std::thread::id>* freedOn;
        explicit Watched(std::atomic<std::thread::id>* where) : freedOn(where) {}
        ~Watched() override { freedOn->store(std::this_thread::get_id()); }
    };
    writeBytes("starts-the-workers.png", pngOf(2, 2, gradient));
    ASSERT_NE(ve::TextureCache::getInstance().addImage("starts-the-workers.png"), nullptr);
    const auto textureOf = [](ve::Image* image) {
        auto* texture = new ve::Texture2D();
        EXPECT_TRUE(texture->initWithSharedImage(image));
        image->release();  // the texture's alone now
        return texture;
    };
    std::atomic<std::thread::id> largeFreedOn{}, smallFreedOn{}, heldFreedOn{};
    auto* large = new Watched(&largeFreedOn);
    ASSERT_TRUE(large->initWithColor(512, 512, 1, 2, 3, 255));  // 1 MiB
    auto* small = new Watched(&smallFreedOn);
    ASSERT_TRUE(small->initWithColor(64, 64, 1, 2, 3, 255));
    auto* held = new Watched(&heldFreedOn);
    ASSERT_TRUE(held->initWithColor(512, 512, 1, 2, 3, 255));
    held->retain();

    textureOf(large)->release();
    textureOf(small)->release();
    textureOf(held)->release();
    EXPECT_EQ(smallFreedOn.load(), std::this_thread::get_id());
    for (int i = 0; i < 500 && largeFreedOn.load() == std::thread::id(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(largeFreedOn.load(), std::thread::id()) << "freed within 5 s";
    EXPECT_NE(largeFreedOn.load(), std::this_thread::get_id());
    EXPECT_EQ(heldFreedOn.load(), std::thread::id());
    EXPECT_EQ(held->getData()[3], 255) << "still whole";
    held->release();
}

TEST(PngHeader, SizeFromTheHeaderAloneAndTheSameRefusalsAsADecode) {
    std::vector<std::uint8_t> good;
    std::vector<std::uint8_t> rgba(std::size_t(5) * 3 * 4, 200);
    ASSERT_TRUE(ve::PngCodec::encode(rgba.data(), 5, 3, good));
    auto with = [&](std::size_t at, std::uint8_t value, std::size_t at2 = 0, std::uint8_t value2 = 0) {
        std::vector<std::uint8_t> bytes = good;
        bytes[at] = value;
        if (at2) bytes[at2] = value2;
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool ok;
    };
    const Case cases[] = {
        {"a sound picture", good, true},
        {"bad signature", with(1, 'Q'), false},
        {"cut inside the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 30), false},
        {"not a header chunk first", with(12, 'X'), false},
        {"zero width", with(19, 0), false},
        {"wider than the limit", with(17, 0x50), false},
        {"depth 3", with(24, 3), false},
        {"colour type 5", with(25, 5), false},
        {"palette of depth 8", with(25, 3), true},
        {"palette of depth 16", with(24, 16, 25, 3), false},
        {"unknown interlace", with(28, 2), false},
        {"claims far more rows than the data can hold", with(21, 0x40), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int w = -1, h = -1;
        const bool ok = ve::PngCodec::readHeader(c.bytes.data(), c.bytes.size(), w, h);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(std::make_pair(w, h), ok ? std::make_pair(5, 3) : std::make_pair(0, 0));
    }
    int w = 0, h = 0;
    EXPECT_FALSE(ve::PngCodec::readHeader(nullptr, 0, w, h));
}

// Held to fewer processors than the machine has (as a phone's game, or a shared runner, may be), the
// decoder starts no more workers than can run beside the main thread: more would take turns with it, and
// it would wait for pictures whose worker is not running. Each case runs in a fresh process, whose first
// use of the decoder counts its processors.
TEST(PictureDecoderWorkers, NoMoreThanTheProcessMayRunBesideTheMainThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    struct Case {
        int cores;
        unsigned workers;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 2}}) {
        if (CPU_COUNT(&allowed) < c.cores) continue;
        SCOPED_TRACE(testing::Message() << c.cores << " processors");
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int cpu = 0, taken = 0; taken < c.cores; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &some), ++taken;
        EXPECT_EXIT(
            {
                if (sched_setaffinity(0, sizeof some, &some) != 0) std::exit(2);
                std::exit(ve::PictureDecoder::getInstance().workerCount() == c.workers ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}


// With no workers (as a page without threads runs), pictures read ahead wait in a line that the main
// thread works through, in the order they were read, as far as each step's time allows (one picture at
// least when there is any time); one wanted before its turn is decoded at once, and skipped when its turn
// comes; a dropped line leaves its pictures to be decoded when first wanted. The decoder counts its
// workers once, so this runs in a fresh process; the summary hook records what is decoded, and when.
std::vector<int> decodedWidths;
void recordWidth(const std::uint8_t*, int width, int, std::vector<std::int32_t>&) { decodedWidths.push_back(width); }

int decodeOnTheMainThreadInTurn(const std::vector<std::string>& logs) {
    using namespace std::chrono_literals;
    setenv("VELMORA_DECODE_WORKERS", "0", 1);
    ve::PictureDecoder& decoder = ve::PictureDecoder::getInstance();
    ve::TextureCache& cache = ve::TextureCache::getInstance();
    if (decoder.workerCount() != 0) return 1;
    ve::PictureDecoder::setSummary(&recordWidth);
    for (int w : {10, 11, 12, 13}) cache.prefetch("w" + std::to_string(w) + ".png");
    if (decoder.waitingCount() != 4 || !decodedWidths.empty()) return 2;
    decoder.decodeWaiting(0ns);
    if (!decodedWidths.empty()) return 3;
    decoder.decodeWaiting(1ns);
    if (decodedWidths != std::vector<int>{10}) return 4;
    // Wanted before its turn: decoded now, by the drawing.
    ve::Texture2D* early = cache.addImage("w12.png");
    if (!early || early->getPixels().getWidth() != 12 || decodedWidths != std::vector<int>{10, 12}) return 5;
    decoder.decodeWaiting(1ns);
    if (decodedWidths != std::vector<int>{10, 12, 11}) return 6;
    decoder.decodeWaiting(1ns);  // passes the one taken, to the next
    if (decodedWidths != std::vector<int>{10, 12, 11, 13} || decoder.waitingCount() != 0) return 7;
    for (int w : {10, 11, 12, 13}) {
        ve::Texture2D* t = cache.addImage("w" + std::to_string(w) + ".png");
        const std::vector<std::uint8_t> expected = rt::paint(w, 6, [](int x, int y) {
            return ve::Color4B(std::uint8_t(x * 9), std::uint8_t(y * 7), 90, 255);
        });
        const ve::Image& pixels = t->getPixels();
        if (std::vector<std::uint8_t>(pixels.getData(), pixels.getData() + pixels.getDataLen()) != expected) return 8;
    }
    if (decodedWidths.size() != 4) return 9;

    // Time enough decodes the whole line in one step.
    for (int w : {20, 21}) cache.prefetch("w" + std::to_string(w) + ".png");
    decoder.decodeWaiting(10s);
    if (decodedWidths != std::vector<int>{10, 12, 11, 13, 20, 21}) return 10;

    // Dropped: nothing is decoded until the picture is wanted.
    cache.prefetch("w22.png");
    decoder.dropWaiting();
    decoder.decodeWaiting(10s);
    if (decodedWidths.size() != 6) return 11;
    if (cache.addImage("w22.png")->getPixels().getWidth() != 22 || decodedWidths.back() != 22) return 12;
    ve::PictureDecoder::setSummary(nullptr);
    return logs.empty() ? 0 : 13;
}

TEST_F(TextureLoading, WithoutWorkersPicturesReadAheadAreDecodedInTurnInTheTimeGiven) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int w : {10, 11, 12, 13, 20, 21, 22}) writeBytes("w" + std::to_string(w) + ".png", pngOf(w, 6, gradient));
    // The exit code names the first check that failed.
    EXPECT_EXIT(std::exit(decodeOnTheMainThreadInTurn(_logs)), testing::ExitedWithCode(0), "");
}

} // namespace
