// Shared helpers of the drawing tests: textures painted from a function of the pixel, an offscreen
// target read back, and colour comparison with a tolerance (rasterisers may differ by a little).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/director/Director.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/scene/Texture2D.h"

namespace rt {

using PixelFunction = std::function<ve::Color4B(int x, int y)>;  // x, y from the top-left pixel

inline std::vector<std::uint8_t> paint(int w, int h, const PixelFunction& f) {
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            ve::Color4B c = f(x, y);
            std::uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return rgba;
}

// A texture with one reference for the caller (hold it in a RefPtr and release the first reference).
inline ve::RefPtr<ve::Texture2D> makeTexture(int w, int h, const PixelFunction& f) {
    auto* texture = new ve::Texture2D();
    std::vector<std::uint8_t> rgba = paint(w, h, f);
    EXPECT_TRUE(texture->initWithData(rgba.data(), w, h));
    ve::RefPtr<ve::Texture2D> held(texture);
    texture->release();
    return held;
}

inline ve::RefPtr<ve::Texture2D> solidTexture(int w, int h, ve::Color4B c) {
    return makeTexture(w, h, [c](int, int) { return c; });
}

// Pixels of a straight RGBA buffer, top row first.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    ve::Color4B at(int x, int y) const {
        const std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
        return ve::Color4B(p[0], p[1], p[2], p[3]);
    }
    // At a point of the canvas (origin bottom left), the pixel whose centre is nearest.
    ve::Color4B atPoint(float x, float y) const { return at(int(x), height - 1 - int(y)); }
};

inline Pixels read(ve::OffscreenTarget& target) {
    Pixels p;
    p.width = target.getWidth();
    p.height = target.getHeight();
    EXPECT_TRUE(target.readPixels(p.rgba));
    return p;
}

inline std::string show(ve::Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

inline ::testing::AssertionResult near(ve::Color4B actual, ve::Color4B expected, int tolerance = 3) {
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a))
        return ::testing::AssertionFailure() << show(actual) << " is not " << show(expected) << " (±" << tolerance << ")";
    return ::testing::AssertionSuccess();
}

const ve::Color4B RED(255, 0, 0, 255), GREEN(0, 255, 0, 255), BLUE(0, 0, 255, 255), WHITE(255, 255, 255, 255),
    BLACK(0, 0, 0, 255), CLEAR(0, 0, 0, 0);

// A clean director and quiet logs around each test; drains what the test autoreleased.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ve::Director::getInstance()->reset();
        ve::log::setStderrEnabled(false);
    }
    void TearDown() override {
        ve::ReleasePool::getInstance().clear();
        ve::Director::getInstance()->reset();
        ve::log::setStderrEnabled(true);
    }
};

} // namespace rt
