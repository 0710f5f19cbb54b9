// The software renderer's pixels: sprites with their full transform, tint and opacity, rotated sheet
// frames, blend modes, clipping, batching, and textures changed or replaced while they are drawn.
#include <cmath>
#include <limits>

#include "RenderFixture.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

using namespace rt;
using ve::Color4B;

namespace {

// Quadrants of a picture: top-left red, top-right green, bottom-left blue, bottom-right white.
Color4B quadrant(int x, int y, int w, int h) {
    // y counts from the top row here, unlike the canvas points used by the probes.
    bool left = x < w / 2, top = y < h / 2;
    return top ? (left ? RED : GREEN) : (left ? BLUE : WHITE);
}

// Cuts off instead of rounding, and leaves alpha alone. The small loss is covered by the tolerance
// of near.
Color4B scaled(Color4B c, int numerator, int denominator = 255) {
    return Color4B(std::uint8_t(c.r * numerator / denominator), std::uint8_t(c.g * numerator / denominator),
                   std::uint8_t(c.b * numerator / denominator), c.a);
}

// Starts from the identity, full opacity and white, so that only the node's own settings shape the
// result.
void draw(ve::OffscreenTarget& target, ve::Node* node) {
    node->visit(*target.getRenderer(), ve::AffineTransform::IDENTITY, 255, ve::Color3B::WHITE);
}

ve::TexturedVertex vertex(float x, float y, float u, float v, Color4B c = WHITE) { return {{x, y}, {u, v}, c}; }

// A quad covering a rectangle of points with the whole texture.
void quad(ve::SdlRenderer& r, const ve::Texture2D* texture, ve::Rect rect, Color4B c = WHITE,
          ve::BlendFunc blend = ve::BlendFunc::ALPHA_NON_PREMULTIPLIED) {
    // The corners go bottom left, bottom right, top left, top right. v is 1 at the bottom, because
    // texture rows run downwards while canvas points run upwards.
    ve::TexturedVertex corners[4] = {vertex(rect.getMinX(), rect.getMinY(), 0, 1, c),
                                     vertex(rect.getMaxX(), rect.getMinY(), 1, 1, c),
                                     vertex(rect.getMinX(), rect.getMaxY(), 0, 0, c),
                                     vertex(rect.getMaxX(), rect.getMaxY(), 1, 0, c)};
    r.drawQuad(texture, corners, blend);
}

using RendererTest = RenderTest;

TEST_F(RendererTest, SpriteIsRotatedScaledTintedAndHalfTransparent) {
    auto texture = makeTexture(4, 4, [](int x, int y) { return quadrant(x, y, 4, 4); });
    // Tint (128, 255, 255) at opacity 128 over black: each channel × tint × 128 / 255².
    auto seen = [](Color4B c) { return scaled(scaled(Color4B(c.r * 128 / 255, c.g, c.b, 255), 128), 255); };
    // Full red becomes 128 by the tint, then 128 · 128 / 255 = 64 by the opacity. White therefore
    // shows as (64, 128, 128).
    const Color4B red = seen(RED), green = seen(GREEN), blue = seen(BLUE), white = seen(WHITE);
    struct Case {
        float rotation;
        bool flipX, flipY;
        // Most probes sit in the middle of a quadrant, away from edges where filtering or rounding
        // could mix colours: (24, 40) is the centre of the top-left one, x 16..32 and y 32..48. A
        // clockwise quarter turn carries that quadrant to (40, 40).
        struct Probe { float x, y; Color4B expected; };
        std::vector<Probe> probes;
    };
    // The sprite is 32 × 32 points centred on (32, 32); rotation is clockwise.
    const Case cases[] = {
        {0, false, false, {{24, 40, red}, {40, 40, green}, {24, 24, blue}, {40, 24, white}, {4, 4, BLACK}}},
        {90, false, false, {{40, 40, red}, {40, 24, green}, {24, 40, blue}, {24, 24, white}, {60, 60, BLACK}}},
        {180, false, false, {{40, 24, red}, {24, 24, green}, {40, 40, blue}, {24, 40, white}}},
        {-90, false, false, {{24, 24, red}, {24, 40, green}, {40, 24, blue}, {40, 40, white}}},
        // A diamond: the top-left corner now points up, the top-right one right; the old edges' middles
        // are cut off.
        {45, false, false, {{32, 52, red}, {52, 32, green}, {12, 32, blue}, {32, 12, white}, {47, 47, BLACK}, {17, 17, BLACK}}},
        // Flips happen in the sprite's own space, before it turns.
        {0, true, false, {{24, 40, green}, {40, 40, red}, {24, 24, white}, {40, 24, blue}}},
        {90, false, true, {{24, 40, red}, {40, 40, blue}, {40, 24, white}, {24, 24, green}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rotation " + std::to_string(c.rotation) + (c.flipX ? " flipped x" : "") + (c.flipY ? " flipped y" : ""));
        ve::OffscreenTarget target(64, 64);
        ve::Sprite* sprite = ve::Sprite::createWithTexture(texture.get());
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(32, 32);
        sprite->setScale(8);
        sprite->setRotation(c.rotation);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        sprite->setColor(ve::Color3B(128, 255, 255));
        sprite->setOpacity(128);
        // The black ground matters: at half opacity the expected colours hold only if nothing else
        // shines through.
        target.begin(BLACK);
        draw(target, sprite);
        target.end(false);
        Pixels pixels = read(target);
        // The diamond at 45 degrees reaches about 22.6 points from its centre, counted as |dx| +
        // |dy|. The probe (32, 52) gives 20 and is inside; (47, 47) gives 30 and is outside,
        // though the unturned square would hold it.
        for (const auto& probe : c.probes)
            EXPECT_TRUE(near(pixels.atPoint(probe.x, probe.y), probe.expected)) << "at " << probe.x << "," << probe.y;
    }
}

TEST_F(RendererTest, SheetFrameStoredTurnedShowsUpright) {
    // The shown picture is 8 × 4 in quadrants; stored turned a quarter clockwise it is 4 × 8, placed at
    // (5, 1) in a magenta sheet: stored top-left is the picture's bottom-left, and so on round.
    const Color4B magenta(255, 0, 255, 255);
    // Each stored quadrant has a colour of its own, so a turn the wrong way or a mirrored frame
    // puts at least two of them in the wrong place.
    auto sheet = makeTexture(12, 10, [&](int x, int y) {
        int sx = x - 5, sy = y - 1;
        if (sx < 0 || sx >= 4 || sy < 0 || sy >= 8) return magenta;
        bool left = sx < 2, top = sy < 4;
        return top ? (left ? BLUE : RED) : (left ? WHITE : GREEN);
    });
    // The rectangle carries the upright size 8 × 4, although the stored picture takes up 4 × 8
    // pixels of the sheet; the flag tells that it is turned.
    ve::SpriteFrame* frame =
        ve::SpriteFrame::createWithTexture(sheet.get(), ve::Rect(5, 1, 8, 4), true, ve::Vec2::ZERO, ve::Size(8, 4));
    ASSERT_NE(frame, nullptr);
    ve::Sprite* sprite = ve::Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), ve::Size(8, 4));
    sprite->setPosition(32, 32);
    sprite->setScale(4);  // 32 × 16 points: x 16..48, y 24..40

    ve::OffscreenTarget target(64, 64);
    target.begin(BLACK);
    draw(target, sprite);
    target.end(false);
    Pixels pixels = read(target);
    struct Probe { float x, y; Color4B expected; };
    // The probes at 16.5 and 47.5 hit the outermost pixels of two opposite corners, where a sample
    // taken across the frame's border would mix in magenta.
    for (const Probe& p : {Probe{20, 36, RED}, Probe{44, 36, GREEN}, Probe{20, 28, BLUE}, Probe{44, 28, WHITE},
                           Probe{16.5f, 24.5f, BLUE}, Probe{47.5f, 39.5f, GREEN}, Probe{10, 32, BLACK}})
        EXPECT_TRUE(near(pixels.atPoint(p.x, p.y), p.expected)) << "at " << p.x << "," << p.y;
    // Counts pure magenta over the whole target, so a strip drawn from beside the frame is found
    // wherever it lands.
    int bleeding = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) bleeding += pixels.at(x, y) == magenta;
    EXPECT_EQ(bleeding, 0) << "pixels of the sheet around the frame were drawn";
}

TEST_F(RendererTest, BlendModes) {
    struct Case {
        const char* name;
        ve::BlendFunc blend;
        // Both colours become textures. The opacity is set on the front sprite, so a source can be
        // see-through by its texels, by its sprite or not at all.
        Color4B background, source;
        std::uint8_t opacity;
        Color4B expected;
    };
    const Case cases[] = {
        {"additive", ve::BlendFunc::ADDITIVE, Color4B(100, 100, 100, 255), Color4B(100, 50, 0, 255), 255, Color4B(200, 150, 100, 255)},
        {"additive half", ve::BlendFunc::ADDITIVE, Color4B(100, 100, 100, 255), Color4B(100, 50, 0, 255), 128, Color4B(150, 125, 100, 255)},
        {"additive saturates", ve::BlendFunc::ADDITIVE, Color4B(100, 100, 100, 255), Color4B(200, 250, 10, 255), 255, Color4B(255, 255, 110, 255)},
        {"one, one", ve::BlendFunc{ve::BlendFunc::ONE, ve::BlendFunc::ONE}, Color4B(10, 20, 30, 255), Color4B(100, 100, 100, 255), 255, Color4B(110, 120, 130, 255)},
        {"normal half", ve::BlendFunc::ALPHA_NON_PREMULTIPLIED, Color4B(0, 0, 200, 255), Color4B(200, 0, 0, 255), 128, Color4B(100, 0, 100, 255)},
        {"normal, texture half transparent", ve::BlendFunc::ALPHA_NON_PREMULTIPLIED, Color4B(0, 0, 200, 255), Color4B(200, 0, 0, 128), 255, Color4B(100, 0, 100, 255)},
        // Premultiplied blending looks like normal blending at the same opacity (the sprite scales its
        // colour by the opacity for it).
        {"premultiplied half", ve::BlendFunc::ALPHA_PREMULTIPLIED, Color4B(0, 0, 200, 255), Color4B(200, 0, 0, 255), 128, Color4B(100, 0, 100, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto background = solidTexture(2, 2, c.background);
        auto source = solidTexture(2, 2, c.source);
        ve::Sprite* back = ve::Sprite::createWithTexture(background.get());
        back->setPosition(8, 8);
        // Two texels at scale 8 fill the 16 × 16 target, while the front sprite at scale 4 covers
        // only 4..12. The point (8, 8) thus shows the blend and (1, 1) the bare background.
        back->setScale(8);
        ve::Sprite* front = ve::Sprite::createWithTexture(source.get());
        front->setPosition(8, 8);
        front->setScale(4);
        front->setOpacity(c.opacity);
        front->setBlendFunc(c.blend);
        ve::OffscreenTarget target(16, 16);
        target.begin(BLACK);
        draw(target, back);
        draw(target, front);
        target.end(false);
        Pixels pixels = read(target);
        // Half additive gives 100 + 100 · 128 / 255, about 150; half normal gives 200 · 128 / 255,
        // about 100, from each of the two colours. The tolerance takes up the rounding.
        EXPECT_TRUE(near(pixels.atPoint(8, 8), c.expected));
        EXPECT_TRUE(near(pixels.atPoint(1, 1), c.background)) << "outside the front sprite";
    }
}

TEST_F(RendererTest, NestedClipsConfineDrawing) {
    ve::OffscreenTarget target(20, 20);
    ve::SdlRenderer& r = *target.getRenderer();
    target.begin(BLACK);
    // Confines drawing to 2..14 both ways, though the red quad below covers the whole target.
    r.pushClip(ve::Rect(2, 2, 12, 12));
    quad(r, nullptr, ve::Rect(0, 0, 20, 20), RED);
    r.pushClip(ve::Rect(8, 8, 10, 10));  // only its overlap with the outer clip, 8..14, remains
    quad(r, nullptr, ve::Rect(0, 0, 20, 20), GREEN);
    r.popClip();
    r.popClip();
    r.popClip();  // one too many: ignored
    // Lies outside both clips, so it appears only if the pops have removed them all and the extra
    // one did no harm.
    quad(r, nullptr, ve::Rect(17, 17, 3, 3), BLUE);
    target.end(false);
    Pixels p = read(target);
    struct Probe { float x, y; Color4B expected; };
    // (15, 15) lies in the inner rectangle but not in the outer one, so it stays black; had the
    // inner clip replaced the outer, it would be green. (13, 3) lies only in the outer one and
    // stays red.
    for (const Probe& probe : {Probe{1, 1, BLACK}, Probe{3, 3, RED}, Probe{13, 3, RED}, Probe{9, 9, GREEN},
                               Probe{13.5f, 13.5f, GREEN}, Probe{15, 15, BLACK}, Probe{18, 18, BLUE}})
        EXPECT_EQ(show(p.atPoint(probe.x, probe.y)), show(probe.expected)) << "at " << probe.x << "," << probe.y;
}

TEST_F(RendererTest, ConsecutiveDrawsOfOneTextureAndBlendShareOneCall) {
    auto a = solidTexture(2, 2, RED), b = solidTexture(2, 2, GREEN);
    const ve::BlendFunc normal = ve::BlendFunc::ALPHA_NON_PREMULTIPLIED, add = ve::BlendFunc::ADDITIVE;
    struct Draw { const ve::Texture2D* texture; ve::BlendFunc blend; };
    // calls is the number of geometry calls expected for the whole frame. Drawing a, b, a takes
    // three: joining the two draws of a would change which picture lies on top.
    struct Case { const char* name; std::vector<Draw> draws; std::uint64_t calls; };
    const Case cases[] = {
        {"one texture", {{a.get(), normal}, {a.get(), normal}, {a.get(), normal}}, 1},
        {"alternating textures", {{a.get(), normal}, {b.get(), normal}, {a.get(), normal}}, 3},
        {"blend changes", {{a.get(), normal}, {a.get(), add}, {a.get(), add}}, 2},
        {"solid then textured", {{nullptr, normal}, {nullptr, normal}, {a.get(), normal}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ve::OffscreenTarget target(8, 8);
        ve::SdlRenderer& r = *target.getRenderer();
        // The count runs on, so each case measures the difference over its own frame.
        std::uint64_t before = r.geometryCallCount();
        target.begin(BLACK);
        for (const Draw& d : c.draws) quad(r, d.texture, ve::Rect(0, 0, 4, 4), WHITE, d.blend);
        target.end(false);
        // Read after end, so that a run of draws still open at the last quad is counted too.
        EXPECT_EQ(r.geometryCallCount() - before, c.calls);
    }
}

TEST_F(RendererTest, TextureUpdatedInPlaceShowsTheNewPixels) {
    auto texture = solidTexture(4, 4, RED);
    ve::OffscreenTarget target(4, 4);
    ve::SdlRenderer& r = *target.getRenderer();
    // Target, quad and texture are all 4 × 4, so each texel lands on one pixel and can be compared
    // exactly.
    auto frame = [&] {
        target.begin(BLACK);
        quad(r, texture.get(), ve::Rect(0, 0, 4, 4));
        target.end(false);
        return read(target);
    };
    EXPECT_EQ(show(frame().at(0, 0)), show(RED));
    std::vector<std::uint8_t> blue = paint(2, 2, [](int, int) { return BLUE; });
    // Only the top-left 2 × 2 texels change. The red at (3, 3) afterwards shows that the rest of
    // the picture survived the new upload.
    texture->updateRegion(0, 0, 2, 2, blue.data());
    Pixels after = frame();
    EXPECT_EQ(show(after.at(0, 0)), show(BLUE));
    EXPECT_EQ(show(after.at(3, 3)), show(RED));
    EXPECT_EQ(r.textureCache().size(), 1u);
    // One upload for the first frame and one for the change; the single cache entry shows that the
    // old copy was not left beside a new one.
    EXPECT_EQ(r.textureCache().uploadCount(), 2u);
    // Noted before the third frame, which repeats the second exactly and should add no pixels.
    const std::uint64_t drawn = r.pixelsDrawn();
    EXPECT_EQ(show(frame().at(0, 0)), show(BLUE));
    EXPECT_EQ(r.textureCache().uploadCount(), 2u) << "an unchanged texture is not uploaded again";
    EXPECT_EQ(r.pixelsDrawn(), drawn) << "nor is a frame in which nothing changed drawn again";
}

TEST_F(RendererTest, ChangeBetweenTwoDrawsOfOneFrameKeepsTheFirstDrawsPixels) {
    auto texture = solidTexture(2, 2, RED);
    ve::OffscreenTarget target(8, 4);
    ve::SdlRenderer& r = *target.getRenderer();
    target.begin(BLACK);
    quad(r, texture.get(), ve::Rect(0, 0, 4, 4));
    std::vector<std::uint8_t> green = paint(2, 2, [](int, int) { return GREEN; });
    // The change falls between two draws that would otherwise share one batch. If the texels were
    // read only at the end of the frame, both quads would come out green.
    texture->updateRegion(0, 0, 2, 2, green.data());
    quad(r, texture.get(), ve::Rect(4, 0, 4, 4));
    target.end(false);
    Pixels p = read(target);
    EXPECT_EQ(show(p.atPoint(1, 1)), show(RED));
    EXPECT_EQ(show(p.atPoint(6, 1)), show(GREEN));
}

TEST_F(RendererTest, ChangeToATextureDrawnEarlierInTheFrameKeepsThatDrawsPixels) {
    auto first = solidTexture(2, 2, RED), second = solidTexture(2, 2, BLUE);
    ve::OffscreenTarget target(8, 4);
    ve::SdlRenderer& r = *target.getRenderer();
    target.begin(BLACK);
    quad(r, first.get(), ve::Rect(0, 0, 4, 4));
    // Drawing a second texture ends the run of the first one, so the change below hits a texture
    // that is no longer the one being gathered.
    quad(r, second.get(), ve::Rect(4, 0, 4, 4));
    std::vector<std::uint8_t> green = paint(2, 2, [](int, int) { return GREEN; });
    // No later draw uses this texture, so the change must not reach the quad already asked for
    // merely because the frame is still open.
    first->updateRegion(0, 0, 2, 2, green.data());
    target.end(false);
    Pixels p = read(target);
    EXPECT_EQ(show(p.atPoint(1, 1)), show(RED));
    EXPECT_EQ(show(p.atPoint(6, 1)), show(BLUE));
}

TEST_F(RendererTest, TexelRowsAreSummedUpOverFramesAndNotForPicturesThatKeepChanging) {
    // Used without a renderer, so the test decides itself when a frame ends.
    ve::SdlTextureCache cache;
    // Two pictures of a million texels each: the second waits for the next frame.
    auto first = solidTexture(1024, 1024, RED), second = solidTexture(1024, 1024, BLUE);
    // A picture of 1024 · 1024 = 1048576 texels is summed up at its first request. The second gets
    // a copy without rows, because the work done in one frame is limited.
    EXPECT_NE(cache.getCopy(*first)->rows, nullptr);
    EXPECT_EQ(cache.getCopy(*second)->rows, nullptr);
    cache.endFrame();
    ASSERT_NE(cache.getCopy(*second)->rows, nullptr);
    // In a solid opaque picture the last opaque texel of each row is its last column, 1023.
    EXPECT_EQ(cache.getCopy(*second)->rows[5].opaqueLast, 1023);

    // Painted every other frame: summed up when new, then drawn without until left alone for 30 frames.
    auto painted = solidTexture(8, 8, RED);
    std::vector<std::uint8_t> green = paint(2, 2, [](int, int) { return GREEN; });
    ve::SdlTextureCache paintingCache;
    std::vector<int> summed;
    for (int frame = 0; frame < 40; ++frame) {
        // Changes the picture in frames 1, 3 and 5 and then leaves it alone.
        if (frame % 2 == 1 && frame < 6) painted->updateRegion(0, 0, 2, 2, green.data());
        // The copy is asked for in each frame, as a renderer would do; only the frames in which it
        // has rows are noted.
        if (paintingCache.getCopy(*painted)->rows) summed.push_back(frame);
        paintingCache.endFrame();
    }
    // Guards the two index reads below, which would run past the end if the rows never came back.
    ASSERT_GE(summed.size(), 2u);
    EXPECT_EQ(summed[0], 0);
    // The last change was in frame 5, and 5 + 30 = 35. An earlier frame would mean that work was
    // spent on a picture still changing.
    EXPECT_EQ(summed[1], 35);
}

TEST_F(RendererTest, TexturesReplacedEveryFewFramesLeaveNoCopiesBehind) {
    // A picture rebuilt 20 times a second at 60 frames a second, for ten seconds.
    ve::OffscreenTarget target(8, 8);
    ve::SdlRenderer& r = *target.getRenderer();
    ve::RefPtr<ve::Texture2D> current;
    std::size_t largest = 0;
    for (int frame = 0; frame < 600; ++frame) {
        // The assignment drops the test's only reference to the old texture, after which the cache
        // alone can keep it alive.
        if (frame % 3 == 0) current = solidTexture(8, 8, Color4B(std::uint8_t(frame % 256), 0, 0, 255));
        target.begin(BLACK);
        quad(r, current.get(), ve::Rect(0, 0, 8, 8));
        target.end(false);
        // Measured after end, the moment at which abandoned copies are let go.
        largest = std::max(largest, r.textureCache().size());
    }
    // The last new picture comes in frame 597, whose red value is 597 − 512 = 85; frames 598 and
    // 599 show it again.
    EXPECT_EQ(read(target).at(0, 0).r, 597 % 256) << "the last picture is shown";
    EXPECT_EQ(largest, 1u) << "the copy of a texture nobody holds goes at the end of the frame";
    current = nullptr;
    // Dropping the reference is not enough by itself: a frame has to end before the cache notices,
    // even if nothing is drawn in it.
    target.begin(BLACK);
    target.end(false);
    EXPECT_EQ(r.textureCache().size(), 0u);
}

TEST_F(RendererTest, TextureNotDrawnForAWhileIsUploadedAgainWhenItReturns) {
    auto texture = solidTexture(2, 2, RED);
    ve::OffscreenTarget target(4, 4);
    ve::SdlRenderer& r = *target.getRenderer();
    auto frame = [&](bool drawIt) {
        target.begin(BLACK);
        if (drawIt) quad(r, texture.get(), ve::Rect(0, 0, 4, 4));
        target.end(false);
    };
    frame(true);
    // Counting from 1 gives KEEP_FRAMES − 1 empty frames, the longest absence after which the copy
    // is still there. The single empty frame below reaches the limit.
    for (std::uint64_t i = 1; i < ve::SdlTextureCache::KEEP_FRAMES; ++i) frame(false);
    EXPECT_EQ(r.textureCache().size(), 1u) << "kept while it may come back";
    frame(false);
    EXPECT_EQ(r.textureCache().size(), 0u);
    // The one reference left is the test's own.
    EXPECT_EQ(texture->getReferenceCount(), 1u) << "the cache lets go of the texture";
    frame(true);
    // The second upload proves that the picture was sent anew, not found in a forgotten copy.
    EXPECT_EQ(r.textureCache().uploadCount(), 2u);
    EXPECT_EQ(show(read(target).at(1, 1)), show(RED));
}

TEST_F(RendererTest, MalformedShapesDrawNothing) {
    auto texture = solidTexture(2, 2, RED);
    ve::OffscreenTarget target(8, 8);
    ve::SdlRenderer& r = *target.getRenderer();
    // 1e30 is finite, so a test for infinity or NaN alone would let it through, yet it is far
    // beyond what a pixel index can hold.
    const float nan = std::numeric_limits<float>::quiet_NaN(), huge = 1e30f;
    // A sound triangle in itself, so in the next two calls only the indices can be the reason for
    // drawing nothing.
    std::vector<ve::TexturedVertex> vertices = {vertex(0, 0, 0, 1), vertex(8, 0, 1, 1), vertex(0, 8, 0, 0)};
    target.begin(BLACK);
    r.drawTriangles(texture.get(), vertices, {0, 1, 3}, ve::BlendFunc::ALPHA_NON_PREMULTIPLIED);  // index past the end
    r.drawTriangles(texture.get(), vertices, {0, 1}, ve::BlendFunc::ALPHA_NON_PREMULTIPLIED);     // no whole triangle
    r.drawTriangles(texture.get(), {vertex(nan, 0, 0, 1), vertex(8, 0, 1, 1), vertex(0, 8, 0, 0)}, {0, 1, 2},
                    ve::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // Would cover the whole target if it were merely clipped; the test expects such a shape to be
    // dropped.
    quad(r, texture.get(), ve::Rect(-huge, -huge, 2 * huge, 2 * huge));
    ve::Texture2D empty;  // never given pixels
    quad(r, &empty, ve::Rect(0, 0, 8, 8));
    target.end(false);
    Pixels p = read(target);
    // The bad shapes share one target, so a single stray pixel from any of them fails here.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(show(p.at(x, y)), show(BLACK)) << "at " << x << "," << y;
}

TEST_F(RendererTest, MeshShowingItsTextureTurnedIsNotMirrored) {
    // A rectangle of two triangles whose texture runs up its left edge from the texture's top-left
    // corner: the picture appears turned a quarter anticlockwise.
    auto texture = makeTexture(8, 8, [](int x, int y) { return quadrant(x, y, 8, 8); });
    ve::OffscreenTarget target(16, 16);
    ve::SdlRenderer& r = *target.getRenderer();
    target.begin(BLACK);
    // The bottom-left point takes the texture's top-left corner, u = 0 and v = 0, and v grows to
    // the right while u grows upwards. The two triangles share the edge between vertices 1 and 2,
    // so together they fill the square.
    r.drawTriangles(texture.get(), {vertex(0, 0, 0, 0), vertex(16, 0, 0, 1), vertex(0, 16, 1, 0), vertex(16, 16, 1, 1)},
                    {0, 1, 2, 2, 1, 3}, ve::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    target.end(false);
    Pixels p = read(target);
    // Mirroring across the diagonal would swap green and blue but leave red and white in place, so
    // this probe and the last one tell the two apart.
    EXPECT_TRUE(near(p.atPoint(4, 12), GREEN));
    EXPECT_TRUE(near(p.atPoint(12, 12), WHITE));
    EXPECT_TRUE(near(p.atPoint(4, 4), RED));
    EXPECT_TRUE(near(p.atPoint(12, 4), BLUE));
}

TEST_F(RendererTest, TrianglesMapTheirTextureCoordinates) {
    // One triangle covering the lower-right half of the canvas with the texture's lower-right half.
    auto texture = makeTexture(4, 4, [](int x, int y) { return quadrant(x, y, 4, 4); });
    ve::OffscreenTarget target(16, 16);
    ve::SdlRenderer& r = *target.getRenderer();
    target.begin(BLACK);
    // The triangle holds the points below the diagonal, where y is less than x, with the texture
    // upright: u = x / 16 and v = 1 − y / 16.
    r.drawTriangles(texture.get(), {vertex(0, 0, 0, 1), vertex(16, 0, 1, 1), vertex(16, 16, 1, 0)}, {0, 1, 2},
                    ve::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    target.end(false);
    Pixels p = read(target);
    EXPECT_TRUE(near(p.atPoint(14, 2), WHITE));
    EXPECT_TRUE(near(p.atPoint(6, 2), BLUE));
    // At the pixel's centre (14.5, 10.5), u is about 0.91 and v about 0.34, which is the top-right
    // quadrant. Red does not appear, as it would need x below 8 and y above 8, outside the
    // triangle.
    EXPECT_TRUE(near(p.atPoint(14, 10), GREEN));
    // Above the diagonal: it would be coloured if the whole bounding square were filled.
    EXPECT_TRUE(near(p.atPoint(2, 14), BLACK));
}

} // namespace
