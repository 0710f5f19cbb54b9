// Shapes queued and drawn together as a frame: the bytes are those of drawing each shape at once onto a
// cleared picture, while what later opaque shapes cover and the clear ends of texel rows are not drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/TexelRows.h"
#include "support/CpuLevels.h"

namespace {

using ve::Color4B;
using ve::SoftwareRasterizer;
using Blend = SoftwareRasterizer::Blend;
using Vertex = SoftwareRasterizer::Vertex;

struct OwnedTexture {
    std::vector<std::uint8_t> texels;
    std::vector<SoftwareRasterizer::TexelRow> rows;
    SoftwareRasterizer::Texture plain, summarised;
};

// Rows of clear texels, opaque ones and half-transparent ones, in runs, as pictures with soft edges have.
OwnedTexture randomTexture(std::mt19937& rng) {
    OwnedTexture t;
    const int w = 1 + int(rng() % 19), h = 1 + int(rng() % 13);
    t.texels.resize(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        const int clearLeft = int(rng() % 4), clearRight = int(rng() % 4);
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &t.texels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            p[0] = std::uint8_t(rng()), p[1] = std::uint8_t(rng()), p[2] = std::uint8_t(rng());
            const unsigned kind = rng() % 8;
            p[3] = x < clearLeft || x >= w - clearRight ? 0 : kind < 5 ? 255 : kind == 5 ? 0 : std::uint8_t(rng());
        }
    }
    ve::scanTexelRows(t.texels.data(), w, h, t.rows);
    t.plain = {t.texels.data(), w, h, nullptr};
    t.summarised = {t.texels.data(), w, h, t.rows.data()};
    return t;
}

struct Shape {
    int texture = -1;  // -1: untextured
    std::vector<Vertex> corners;  // 3, or 4 round a parallelogram
    Blend blend = Blend::Over;
    ve::PixelRect clip{0, 0, 0, 0};
};

Color4B randomColour(std::mt19937& rng) {
    switch (rng() % 4) {
    case 0:
    case 1: return Color4B(255, 255, 255, 255);
    case 2: return Color4B(std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()), 255);
    default: return Color4B(std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()));
    }
}

Shape randomShape(std::mt19937& rng, int textures, int width, int height) {
    Shape s;
    s.texture = rng() % 6 == 0 ? -1 : int(rng() % unsigned(textures));
    const Blend blends[] = {Blend::Over, Blend::Over, Blend::Over, Blend::Add, Blend::Modulate, Blend::Replace};
    s.blend = blends[rng() % 6];
    std::uniform_real_distribution<float> across(-8.0f, float(width) + 8), down(-8.0f, float(height) + 8);
    float x0 = across(rng), y0 = down(rng), x1 = across(rng), y1 = down(rng);
    if (rng() % 3 == 0) x0 = std::round(x0), y0 = std::round(y0), x1 = std::round(x1), y1 = std::round(y1);
    // Flipped pictures read their texels backwards.
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (rng() % 4 == 0) std::swap(u0, u1);
    if (rng() % 4 == 0) std::swap(v0, v1);
    const Color4B c = randomColour(rng);
    const unsigned kind = rng() % 5;
    if (kind < 3) {
        // Upright, as most sprites are; one colour per corner now and then.
        const Color4B c2 = kind == 2 ? randomColour(rng) : c;
        s.corners = {{x0, y1, u0, v1, c}, {x1, y1, u1, v1, c}, {x1, y0, u1, v0, c2}, {x0, y0, u0, v0, c2}};
    } else if (kind == 3) {
        // Turned: a parallelogram.
        const float dx = across(rng) / 4, dy = down(rng) / 4;
        s.corners = {{x0, y0, u0, v0, c}, {x0 + dx, y0 + dy, u1, v0, c}, {x0 + dx - dy / 2, y0 + dy + dx / 2, u1, v1, c},
                     {x0 - dy / 2, y0 + dx / 2, u0, v1, c}};
    } else if (kind == 4 && rng() % 4 == 0) {
        // Absurd: a sliver reaching far past the picture, whose texture steps wrap.
        s.corners = {{x0, y0, u0, v0, c}, {x0 + 3e6f, y0 + 0.01f, u1 * 5e4f, v0, c}, {x0, y0 + 0.02f, u0, v1 * 7e3f, c}};
    } else {
        s.corners = {{x0, y0, u0, v0, c}, {x1, y0, u1, v0, randomColour(rng)}, {x0, y1, u0, v1, c}};
    }
    s.clip = rng() % 3 == 0 ? ve::PixelRect{int(rng() % unsigned(width)), int(rng() % unsigned(height)),
                                            int(rng() % unsigned(width)), int(rng() % unsigned(height))}
                            : ve::PixelRect{0, 0, width, height};
    return s;
}

void draw(SoftwareRasterizer& raster, const Shape& s, const std::vector<OwnedTexture>& textures, bool queued) {
    raster.setClip(s.clip);
    const SoftwareRasterizer::Texture* texture =
        s.texture < 0 ? nullptr : queued ? &textures[std::size_t(s.texture)].summarised : &textures[std::size_t(s.texture)].plain;
    const Vertex* v = s.corners.data();
    if (s.corners.size() == 4) {
        if (queued)
            raster.queueParallelogram(texture, v[0], v[1], v[2], v[3], s.blend);
        else
            raster.drawParallelogram(texture, v[0], v[1], v[2], v[3], s.blend);
    } else {
        if (queued)
            raster.queueTriangle(texture, v[0], v[1], v[2], s.blend);
        else
            raster.drawTriangle(texture, v[0], v[1], v[2], s.blend);
    }
}

// The shapes drawn one by one onto a picture of the clear colour, and queued as one frame with that
// clear onto a picture of other bytes: both pictures, the pixels each way drew, and whether the frame
// left shapes queued.
struct BothWays {
    std::vector<std::uint8_t> whole, queued;
    std::uint64_t wholePixels = 0, queuedPixels = 0;
    bool leftQueued = false;
};

BothWays drawnBothWays(const std::vector<Shape>& shapes, const std::vector<OwnedTexture>& textures, Color4B clear,
                       int width, int height) {
    BothWays both;
    both.whole.resize(std::size_t(width) * std::size_t(height) * 4);
    both.queued.assign(both.whole.size(), 0x5a);
    for (std::size_t i = 0; i < both.whole.size(); i += 4)
        both.whole[i] = clear.r, both.whole[i + 1] = clear.g, both.whole[i + 2] = clear.b, both.whole[i + 3] = clear.a;
    SoftwareRasterizer one(both.whole.data(), width, height, width * 4), frame(both.queued.data(), width, height, width * 4);
    for (const Shape& s : shapes) draw(one, s, textures, false);
    for (const Shape& s : shapes) draw(frame, s, textures, true);
    frame.drawQueued(&clear);
    both.wholePixels = one.pixelsDrawn(), both.queuedPixels = frame.pixelsDrawn();
    both.leftQueued = frame.hasQueued();
    return both;
}

TEST(QueuedFrame, GivesTheBytesOfEachShapeDrawnAtOnceOverTheClear) {
    // Taller than two bands of rows, so shapes cross band edges.
    constexpr int WIDTH = 37, HEIGHT = 70, SCENES = 400;
    std::mt19937 rng(2024);
    std::uint64_t queuedPixels = 0, wholePixels = 0;
    for (int scene = 0; scene < SCENES; ++scene) {
        SCOPED_TRACE(testing::Message() << "scene " << scene);
        std::vector<OwnedTexture> textures;
        for (int i = 0; i < 4; ++i) textures.push_back(randomTexture(rng));
        std::vector<Shape> shapes;
        const int count = 1 + int(rng() % 12);
        for (int i = 0; i < count; ++i) shapes.push_back(randomShape(rng, 4, WIDTH, HEIGHT));
        // A full-picture opaque backdrop first, now and then, as every room has.
        if (rng() % 2 == 0) {
            const Color4B white(255, 255, 255, 255);
            Shape backdrop;
            backdrop.corners = {{0, float(HEIGHT), 0, 1, white}, {float(WIDTH), float(HEIGHT), 1, 1, white},
                                {float(WIDTH), 0, 1, 0, white}, {0, 0, 0, 0, white}};
            backdrop.clip = {0, 0, WIDTH, HEIGHT};
            shapes.insert(shapes.begin(), backdrop);
        }
        const Color4B clear = randomColour(rng);

        const BothWays both = drawnBothWays(shapes, textures, clear, WIDTH, HEIGHT);
        ASSERT_EQ(both.queued, both.whole);
        EXPECT_FALSE(both.leftQueued);
        EXPECT_LE(both.queuedPixels, both.wholePixels);
        queuedPixels += both.queuedPixels;
        wholePixels += both.wholePixels;
    }
    EXPECT_LT(queuedPixels, wholePixels) << "nothing was left out";
}

// Pictures upright at their own size, blended over as they are (sprites and particles), read their texel
// rows by counting down from the first row's: placed a whole pixel, half a pixel, a hair's breadth either
// side of a pixel's edge or anywhere, flipped or not, they must give the bytes of each drawn at once.
TEST(QueuedFrame, PicturesAtTheirOwnSizeGiveTheBytesOfEachDrawnAtOnce) {
    constexpr int WIDTH = 41, HEIGHT = 75, SCENES = 300;
    const float offsets[] = {0.0f, 0.5f, 0.25f, 1e-7f, -1e-7f, 0.4999999f, 0.5000001f, -0.5f, 0.999999f};
    std::mt19937 rng(77);
    for (int scene = 0; scene < SCENES; ++scene) {
        SCOPED_TRACE(testing::Message() << "scene " << scene);
        std::vector<OwnedTexture> textures;
        for (int i = 0; i < 3; ++i) textures.push_back(randomTexture(rng));
        // A soft picture, with no opaque texel, as particles are: nothing under it is hidden, while the
        // others' opaque texels hide what it drew.
        for (std::size_t i = 3; i < textures[0].texels.size(); i += 4)
            textures[0].texels[i] = std::min<std::uint8_t>(textures[0].texels[i], 200);
        ve::scanTexelRows(textures[0].texels.data(), textures[0].plain.width, textures[0].plain.height, textures[0].rows);
        textures[0].summarised.rows = textures[0].rows.data();
        std::vector<Shape> shapes;
        const int count = 1 + int(rng() % 10);
        for (int i = 0; i < count; ++i) {
            Shape s;
            s.texture = rng() % 3 == 0 ? int(rng() % 3) : 0;
            const OwnedTexture& t = textures[std::size_t(s.texture)];
            const int w = t.plain.width, h = t.plain.height;
            auto place = [&](int range) {
                const float offset = rng() % 4 == 0 ? float(rng() % 1000) / 1000.0f : offsets[rng() % std::size(offsets)];
                return float(int(rng() % unsigned(range + 16)) - 8) + offset;
            };
            const float x0 = place(WIDTH), y0 = place(HEIGHT), x1 = x0 + float(w), y1 = y0 + float(h);
            float v0 = 0, v1 = 1;
            if (rng() % 5 == 0) std::swap(v0, v1);
            const Color4B white(255, 255, 255, 255);
            s.corners = {{x0, y1, 0, v1, white}, {x1, y1, 1, v1, white}, {x1, y0, 1, v0, white}, {x0, y0, 0, v0, white}};
            s.clip = rng() % 4 == 0 ? ve::PixelRect{int(rng() % unsigned(WIDTH)), int(rng() % unsigned(HEIGHT)),
                                                    int(rng() % unsigned(WIDTH)), int(rng() % unsigned(HEIGHT))}
                                    : ve::PixelRect{0, 0, WIDTH, HEIGHT};
            shapes.push_back(s);
        }
        const Color4B clear = randomColour(rng);
        // Each vector level blends the soft picture's runs its own way.
        atEveryCpuLevel([&] {
            const BothWays both = drawnBothWays(shapes, textures, clear, WIDTH, HEIGHT);
            ASSERT_EQ(both.queued, both.whole);
            EXPECT_LE(both.queuedPixels, both.wholePixels);
        });
        if (HasFatalFailure()) return;
    }
}

// Frame after frame on one picture, each a little changed from the one before: a shape moved, added,
// taken away or coloured anew, a clip or the clear changed, a texture's texels changed under a new
// version (or, for a texture of unknown identity, under none), a shape drawn over without a clear, or
// nothing at all.
// Each frame must give the bytes of its shapes drawn one by one over the clear on a fresh picture,
// while the bands of rows nothing changed in are left alone, and in the others the columns no changed
// shape reaches.
TEST(QueuedFrame, FramesLeaveAloneTheBandsNothingChangedInAndNoOthers) {
    // Four bands of rows: 32, 32, 32 and 4.
    constexpr int WIDTH = 37, HEIGHT = 100, FRAMES = 600;
    std::mt19937 rng(1225);
    std::vector<OwnedTexture> textures;
    for (int i = 0; i < 4; ++i) textures.push_back(randomTexture(rng));
    // Texture 3 is of unknown identity.
    for (std::size_t i = 0; i < 3; ++i) textures[i].summarised.id = textures[i].plain.id = i + 1;
    std::vector<Shape> shapes;
    for (int i = 0; i < 6; ++i) shapes.push_back(randomShape(rng, 4, WIDTH, HEIGHT));
    // Small shapes, so that most frames change some bands only, and often some columns only.
    auto small = [&] {
        Shape s = randomShape(rng, 4, WIDTH, HEIGHT);
        const float dy = std::uniform_real_distribution<float>(-4.0f, float(HEIGHT))(rng);
        const float dx = std::uniform_real_distribution<float>(-4.0f, float(WIDTH))(rng);
        const bool narrow = rng() % 2 == 0;
        const Vertex first = s.corners[0];
        for (Vertex& v : s.corners) {
            v.y = dy + (v.y - first.y) / 8;
            if (narrow) v.x = dx + (v.x - first.x) / 6;
        }
        return s;
    };
    Color4B clear(20, 30, 40, 255);
    std::vector<std::uint8_t> picture(std::size_t(WIDTH) * HEIGHT * 4, 0x5a);
    SoftwareRasterizer frame(picture.data(), WIDTH, HEIGHT, WIDTH * 4);
    std::uint64_t stillFramesKept = 0;
    for (int f = 0; f < FRAMES; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        const unsigned change = rng() % 11;
        bool still = false;
        if (change == 0) {
            shapes[rng() % shapes.size()] = small();
        } else if (change == 1 && shapes.size() < 10) {
            shapes.insert(shapes.begin() + std::ptrdiff_t(rng() % (shapes.size() + 1)), small());
        } else if (change == 2 && shapes.size() > 2) {
            shapes.erase(shapes.begin() + std::ptrdiff_t(rng() % shapes.size()));
        } else if (change == 3) {
            Shape& s = shapes[rng() % shapes.size()];
            s.clip.x += 1;
        } else if (change == 4) {
            clear = randomColour(rng);
        } else if (change == 5) {
            // New texels: under a new version where the texture is known, silently where it is not.
            OwnedTexture& t = textures[rng() % textures.size()];
            t.texels[rng() % t.texels.size()] ^= 0x40;
            ve::scanTexelRows(t.texels.data(), t.plain.width, t.plain.height, t.rows);
            if (t.summarised.id != 0) ++t.summarised.version, ++t.plain.version;
        } else if (change == 6) {
            const Color4B c = randomColour(rng);
            for (Vertex& v : shapes[rng() % shapes.size()].corners) v.color = c;
        } else if (change == 7) {
            // Part of a frame drawn over the last whole one, queued or at once: the picture no longer holds it.
            const bool queued = rng() % 2 == 0;
            draw(frame, small(), textures, queued);
            if (queued) frame.drawQueued();
        } else {
            still = true;
        }

        std::vector<std::uint8_t> expected(picture.size());
        for (std::size_t i = 0; i < expected.size(); i += 4)
            expected[i] = clear.r, expected[i + 1] = clear.g, expected[i + 2] = clear.b, expected[i + 3] = clear.a;
        SoftwareRasterizer one(expected.data(), WIDTH, HEIGHT, WIDTH * 4);
        for (const Shape& s : shapes) draw(one, s, textures, false);
        const std::uint64_t keptBefore = frame.bandsKept();
        for (const Shape& s : shapes) draw(frame, s, textures, true);
        frame.drawQueued(&clear);
        ASSERT_EQ(picture, expected);
        if (still) stillFramesKept += frame.bandsKept() - keptBefore;
    }
    EXPECT_GT(stillFramesKept, 0u) << "no band was ever left alone";
    EXPECT_LT(frame.bandsKept(), std::uint64_t(FRAMES) * 4) << "every band was left alone";
}

TEST(QueuedFrame, KeepsEveryBandOfAStillFrameAndRedrawsOnlyWhatChanged) {
    // An opaque 4 × 4 picture in the top band of a 40 × 40 frame (bands of 32 and 8 rows), a red
    // triangle in the other.
    std::vector<std::uint8_t> texels(4 * 4 * 4, 200), picture(40 * 40 * 4);
    for (std::size_t i = 3; i < texels.size(); i += 4) texels[i] = 255;
    SoftwareRasterizer::Texture known{texels.data(), 4, 4, nullptr, 7, 1};
    SoftwareRasterizer raster(picture.data(), 40, 40, 40 * 4);
    const Color4B white(255, 255, 255, 255), red(255, 0, 0, 255), clear(0, 0, 0, 255);
    float redX = 0;
    auto frame = [&](const SoftwareRasterizer::Texture& texture) {
        raster.queueParallelogram(&texture, {2, 6, 0, 1, white}, {6, 6, 1, 1, white}, {6, 2, 1, 0, white},
                                  {2, 2, 0, 0, white}, Blend::Over);
        raster.queueTriangle(nullptr, {redX, 34, 0, 0, red}, {redX + 9, 34, 0, 0, red}, {redX, 39, 0, 0, red},
                             Blend::Over);
        raster.drawQueued(&clear);
        return raster.bandsKept();
    };
    EXPECT_EQ(frame(known), 0u) << "the first frame";
    EXPECT_EQ(frame(known), 2u) << "the same frame again";
    texels[0] = 9;
    known.version = 2;
    EXPECT_EQ(frame(known), 3u) << "a new version of the picture: its band drawn again";
    EXPECT_EQ(picture[std::size_t(2 * 40 + 2) * 4], 9);
    SoftwareRasterizer::Texture unknown{texels.data(), 4, 4, nullptr, 0, 0};
    frame(unknown);
    EXPECT_EQ(frame(unknown), 5u) << "a picture of unknown identity: its band drawn every frame";
    frame(known);
    const std::uint64_t before = raster.pixelsDrawn();
    redX = 1;
    EXPECT_EQ(frame(known), 7u) << "the triangle moved: the picture's band left alone";
    EXPECT_LE(raster.pixelsDrawn() - before, 12u * 8u) << "only the columns the triangle reaches, then and now";
    EXPECT_EQ(picture[std::size_t(35 * 40 + 0) * 4], 0) << "where it was";
    EXPECT_EQ(picture[std::size_t(35 * 40 + 1) * 4], 255) << "where it is";
}

// One texture of 16 × 16 texels per case, shown at its own size over a 32 × 32 opaque backdrop.
TEST(QueuedFrame, LeavesOutWhatALaterOpaqueShapeCoversAndClearTexels) {
    struct Case {
        const char* name;
        int clearEnds;       // clear texels at each end of every row of the top picture
        std::uint8_t alpha;  // of its other texels
        Color4B colour;      // of its corners
        Blend blend;
        std::uint64_t pixels;  // drawn in all
    };
    const Color4B white(255, 255, 255, 255);
    const Case cases[] = {
        {"opaque on top: the backdrop under it is not drawn", 0, 255, white, Blend::Over, 1024},
        {"clear row ends are not drawn, nor hide anything", 2, 255, white, Blend::Over, 1024},
        {"an opaque tint hides too", 0, 255, Color4B(10, 200, 30, 255), Blend::Over, 1024},
        {"a written copy hides", 0, 255, white, Blend::Replace, 1024},
        {"half-transparent texels hide nothing", 0, 200, white, Blend::Over, 1024 + 256},
        {"a half-transparent tint hides nothing", 0, 255, Color4B(255, 255, 255, 254), Blend::Over, 1024 + 256},
        {"adding hides nothing but skips clear texels", 3, 255, white, Blend::Add, 1024 + 160},
        {"multiplying draws even clear texels", 3, 255, white, Blend::Modulate, 1024 + 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> backdrop(32 * 32 * 4, 255), top(16 * 16 * 4, 99);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) top[std::size_t(y * 16 + x) * 4 + 3] = x < c.clearEnds || x >= 16 - c.clearEnds ? 0 : c.alpha;
        std::vector<SoftwareRasterizer::TexelRow> backdropRows, topRows;
        ve::scanTexelRows(backdrop.data(), 32, 32, backdropRows);
        ve::scanTexelRows(top.data(), 16, 16, topRows);
        SoftwareRasterizer::Texture under{backdrop.data(), 32, 32, backdropRows.data()};
        SoftwareRasterizer::Texture over{top.data(), 16, 16, topRows.data()};
        std::vector<std::uint8_t> picture(32 * 32 * 4);
        SoftwareRasterizer raster(picture.data(), 32, 32, 32 * 4);
        raster.queueParallelogram(&under, {0, 32, 0, 1, white}, {32, 32, 1, 1, white}, {32, 0, 1, 0, white},
                                  {0, 0, 0, 0, white}, Blend::Over);
        raster.queueParallelogram(&over, {8, 24, 0, 1, c.colour}, {24, 24, 1, 1, c.colour}, {24, 8, 1, 0, c.colour},
                                  {8, 8, 0, 0, c.colour}, c.blend);
        const Color4B clear(1, 2, 3, 4);
        raster.drawQueued(&clear);
        EXPECT_EQ(raster.pixelsDrawn(), c.pixels);
        EXPECT_NE(picture[3], 4) << "the clear was left out under the opaque backdrop";
    }
}

TEST(TexelRows, FindTheShownEndsAndTheLongestOpaqueRun) {
    struct Case {
        std::vector<std::uint8_t> alphas;
        SoftwareRasterizer::TexelRow row;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, {-1, -1, -1, -1}},
        {{255, 255, 255, 255, 255, 255, 255, 255, 255}, {0, 8, 0, 8}},
        {{0, 7, 255, 255, 0, 255, 255, 255, 9, 0, 0}, {1, 8, 5, 7}},
        {{0, 0, 0, 0, 128, 255, 255, 255, 255, 255, 128, 0}, {4, 10, 5, 9}},
        {{255, 255, 254, 255, 255, 255, 255, 255, 255, 255}, {0, 9, 3, 9}},
        {{1}, {0, 0, -1, -1}},
    };
    for (const Case& c : cases) {
        const int width = int(c.alphas.size());
        std::vector<std::uint8_t> texels(std::size_t(width) * 4, 50);
        for (int x = 0; x < width; ++x) texels[std::size_t(x) * 4 + 3] = c.alphas[std::size_t(x)];
        std::vector<SoftwareRasterizer::TexelRow> rows;
        ve::scanTexelRows(texels.data(), width, 1, rows);
        ASSERT_EQ(rows.size(), 1u);
        SCOPED_TRACE(testing::Message() << "width " << width);
        EXPECT_EQ(rows[0].firstShown, c.row.firstShown);
        EXPECT_EQ(rows[0].lastShown, c.row.lastShown);
        EXPECT_EQ(rows[0].opaqueFirst, c.row.opaqueFirst);
        EXPECT_EQ(rows[0].opaqueLast, c.row.opaqueLast);
    }
}

} // namespace
