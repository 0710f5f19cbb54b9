// Small pictures with known bytes for the painting tests, written as PNG files into the test's private
// asset folder so the managers load them by name like the game does.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Image.h"
#include "game/draw/DrawImageManager.h"
#include "support/AssetFolderTest.h"

struct Rgba {
    std::uint8_t r, g, b, a;
};

class DrawTest : public AssetFolderTest {
protected:
    // Writes a picture whose pixel (x, y) in picture rows (top row 0) is fill(x, row).
    void writePicture(const std::string& name, int w, int h, const std::function<Rgba(int, int)>& fill) {
        std::vector<std::uint8_t> bytes(std::size_t(w) * h * 4);
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w; ++x) {
                Rgba c = fill(x, row);
                std::uint8_t* p = &bytes[(std::size_t(row) * w + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        ve::Image image;
        ASSERT_TRUE(image.initWithRawData(bytes.data(), w, h));
        ASSERT_TRUE(image.saveToFile((_dir / name).string()));
    }
    // A fill of random bytes from `rng`, alpha included.
    template <class Rng>
    static std::function<Rgba(int, int)> noiseFrom(Rng& rng) {
        return [&rng](int, int) {
            return Rgba{std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng())};
        };
    }
    void writeSolid(const std::string& name, int w, int h, Rgba c) {
        AssetFolderTest::writePicture(name, w, h, c.r, c.g, c.b, c.a);
    }

    // Pixel at sprite coordinates (x, y): y = height is the top row.
    static Rgba pixelAt(const ve::Image* image, int x, int y) {
        const std::uint8_t* p = image->getData() + DrawManager::pixelIndex(x, y, image->getWidth(), image->getHeight());
        return {p[0], p[1], p[2], p[3]};
    }
};

// A manager that is not on stage, driven by calling update() by hand.
class TestManager : public DrawImageManager {
public:
    static TestManager* make() {
        auto* m = new TestManager();
        m->init();
        return m;
    }
    using DrawManager::_batchRects;
    void setBatch(std::vector<DrawRect> rects) { _batchRects = std::move(rects); }
};
