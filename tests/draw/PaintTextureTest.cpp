// What a stroke shows: one texture per painted picture, showing the init image's own pixels and given a
// new version each tick, drawn correctly by the software renderer; and the whole-number and vector forms
// of the blend rules against the single-precision rule they stand for.
#include "DrawFixture.h"

#include "engine/render/OffscreenTarget.h"
#include "engine/scene/Sprite.h"
#include "game/draw/PixelRules.h"

namespace {

struct PaintTexture : DrawTest {
    TestManager* manager = nullptr;
    ve::Sprite* sprite = nullptr;
    void SetUp() override {
        DrawTest::SetUp();
        writeSolid("init.png", 8, 8, {200, 200, 200, 255});
        writeSolid("draw.png", 8, 8, {10, 20, 30, 255});
        sprite = ve::Sprite::create();
        sprite->retain();
        manager = TestManager::make();
        manager->addDrawImage(sprite, "init.png", "draw.png", "", DRAWTYPE_COPY, 2, false);
    }
    void TearDown() override {
        manager->release();
        sprite->release();
        DrawTest::TearDown();
    }
    void tick(float x, float y) {
        manager->onBeganTouch(ve::Vec2(x, y));
        manager->update(0.05f);
    }
    // The sprite drawn at its own size onto black; the colour at a pixel of the picture (top row 0).
    ve::Color4B drawn(int x, int row) {
        ve::OffscreenTarget target(8, 8);
        sprite->setAnchorPoint(ve::Vec2(0, 0));
        target.begin(ve::Color4B(0, 0, 0, 255));
        sprite->visit(*target.getRenderer(), ve::AffineTransform::IDENTITY, 255, ve::Color3B::WHITE);
        target.end(false);
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(target.readPixels(rgba));
        const std::uint8_t* p = &rgba[(std::size_t(row) * 8 + std::size_t(x)) * 4];
        return ve::Color4B(p[0], p[1], p[2], p[3]);
    }
};

TEST_F(PaintTexture, OneTextureShowsTheInitImageItselfAndEachTickIsANewVersion) {
    tick(2, 6);
    ve::Texture2D* texture = sprite->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->sharesImage(manager->getInitImage())) << "no copy of the painted picture";
    EXPECT_EQ(texture->getPixels().getData(), manager->getInitImage()->getData());
    const std::uint64_t first = texture->getVersion();
    EXPECT_EQ(drawn(2, 2), ve::Color4B(10, 20, 30, 255));
    EXPECT_EQ(drawn(6, 6), ve::Color4B(200, 200, 200, 255));

    tick(6, 2);
    EXPECT_EQ(sprite->getTexture(), texture) << "updated in place";
    EXPECT_GT(texture->getVersion(), first);
    EXPECT_EQ(drawn(6, 6), ve::Color4B(10, 20, 30, 255));
    const std::uint64_t second = texture->getVersion();
    manager->update(0.05f);  // nothing pending
    EXPECT_EQ(texture->getVersion(), second);

    // Clearing reloads the picture into the same image: what the sprite shows is the clean picture.
    manager->clearDrawImage("init.png");
    EXPECT_GT(texture->getVersion(), second);
    EXPECT_EQ(drawn(2, 2), ve::Color4B(200, 200, 200, 255));
}

TEST_F(PaintTexture, AForeignTextureOnTheSpriteIsReplacedNotPaintedInto) {
    tick(2, 6);
    ve::RefPtr<ve::Texture2D> other(new ve::Texture2D());
    other->release();
    std::vector<std::uint8_t> white(8 * 8 * 4, 255);
    ASSERT_TRUE(other->initWithData(white.data(), 8, 8));
    sprite->setTexture(other.get());
    tick(6, 2);
    EXPECT_NE(sprite->getTexture(), other.get());
    EXPECT_TRUE(sprite->getTexture()->sharesImage(manager->getInitImage()));
    EXPECT_EQ(other->getPixels().getData()[0], 255) << "the room's own texture is left alone";
}

TEST(PixelRuleForms, WholeNumberClearAndVectorBlendGiveTheRulesBytes) {
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ(pixelrules::clearBlend(std::uint8_t(a), std::uint8_t(b)),
                      pixelrules::blend(std::uint8_t(a), std::uint8_t(b), 0.6f, 0.4f))
                << a << " " << b;
    // Cover weights of a radius-30 brush at its centre, midway, its edge and past it (a strip's end),
    // and the no-strength brush of radius 0.
    const float weights[] = {0.2f, (float(30 - 15) / 30.0f) * 0.2f, 0.0f, (float(30 - 31) / 30.0f) * 0.2f,
                             (float(7) / 30.0f) * 0.2f};
    for (float w : weights) {
        for (int a = 0; a < 256; a += 3)
            for (int b = 0; b < 256; ++b) {
                std::uint8_t scalar[4] = {std::uint8_t(a), std::uint8_t(b), std::uint8_t(255 - a), std::uint8_t(a ^ b)};
                std::uint8_t vector[4] = {scalar[0], scalar[1], scalar[2], scalar[3]};
                const std::uint8_t draw[4] = {std::uint8_t(b), std::uint8_t(a), std::uint8_t(255 - b), 255};
                pixelrules::blendPixel(scalar, draw, 1.0f - w, w);
                pixelrules::blendPixelVector(vector, draw, 1.0f - w, w);
                ASSERT_EQ(std::vector<std::uint8_t>(vector, vector + 4), std::vector<std::uint8_t>(scalar, scalar + 4))
                    << "w " << w << " a " << a << " b " << b;
            }
    }
    // Four pixels with four weights at once, against the rule pixel by pixel.
    for (int a = 0; a < 256; ++a) {
        std::uint8_t four[16], expected[16], draw[16];
        float keeps[4], ws[4];
        for (int j = 0; j < 16; ++j) {
            four[j] = expected[j] = std::uint8_t(a * 7 + j * 29);
            draw[j] = std::uint8_t(255 - a + j * 13);
        }
        for (int j = 0; j < 4; ++j) {
            ws[j] = weights[(a + j) % 5];
            keeps[j] = 1.0f - ws[j];
            pixelrules::blendPixel(expected + 4 * j, draw + 4 * j, keeps[j], ws[j]);
        }
        pixelrules::blendFourPixelsVector(four, draw, keeps, ws);
        ASSERT_EQ(std::vector<std::uint8_t>(four, four + 16), std::vector<std::uint8_t>(expected, expected + 16)) << a;
    }
}

TEST(PixelRuleForms, EightPixelsAtOnceGiveTheRulesBytes) {
    // Weights at the centre, midway, the edge, past it (negative), and the bytes' extremes against them.
    const float weights[] = {0.2f, (float(30 - 15) / 30.0f) * 0.2f, 0.0f, (float(30 - 31) / 30.0f) * 0.2f,
                             (float(1 - 2) / 1.0f) * 0.2f, (float(7) / 30.0f) * 0.2f};
    for (int a = 0; a < 256; ++a) {
        std::uint8_t eight[32], expected[32], draw[32];
        float keeps[8], ws[8];
        for (int j = 0; j < 32; ++j) {
            eight[j] = expected[j] = j % 5 == 0 ? std::uint8_t(255 * (a & 1)) : std::uint8_t(a * 7 + j * 29);
            draw[j] = j % 7 == 0 ? std::uint8_t(255 * (~a & 1)) : std::uint8_t(255 - a + j * 13);
        }
        for (int j = 0; j < 8; ++j) {
            ws[j] = weights[(a + j) % 6];
            keeps[j] = 1.0f - ws[j];
            pixelrules::blendPixel(expected + 4 * j, draw + 4 * j, keeps[j], ws[j]);
        }
        pixelrules::blendEightPixels(eight, draw, keeps, ws);
        ASSERT_EQ(std::vector<std::uint8_t>(eight, eight + 32), std::vector<std::uint8_t>(expected, expected + 32)) << a;
    }
    // The whole-number clear over rows of every length around the sixteen-byte blocks.
    for (int bytes = 0; bytes <= 40; ++bytes) {
        const auto size = std::size_t(bytes);
        std::vector<std::uint8_t> row(size), from(size), expected;
        for (int b = 0; b < bytes; ++b) row[std::size_t(b)] = std::uint8_t(b * 53 + 7), from[std::size_t(b)] = std::uint8_t(255 - b * 31);
        for (int b = 0; b < bytes; ++b) expected.push_back(pixelrules::blend(row[std::size_t(b)], from[std::size_t(b)], 0.6f, 0.4f));
        pixelrules::clearBlendRow(row.data(), from.data(), bytes);
        ASSERT_EQ(row, expected) << bytes;
    }
}

} // namespace
