// Small pictures with known bytes for the painting tests, written as PNG files into a temporary asset
// folder so the managers load them by name like the game does.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Image.h"
#include "game/draw/DrawImageManager.h"

struct Rgba {
    std::uint8_t r, g, b, a;
};

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               ("velmora-draw-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_dir);
        _savedPaths = ve::FileUtils::getInstance().getSearchPaths();
        ve::FileUtils::getInstance().setSearchPaths({_dir.string()});
    }
    void TearDown() override {
        ve::Director::getInstance()->reset();
        ve::FileUtils::getInstance().setSearchPaths(_savedPaths);
        std::filesystem::remove_all(_dir);
    }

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
    void writeSolid(const std::string& name, int w, int h, Rgba c) {
        writePicture(name, w, h, [c](int, int) { return c; });
    }

    // Pixel at sprite coordinates (x, y): y = height is the top row.
    static Rgba pixelAt(const ve::Image* image, int x, int y) {
        const std::uint8_t* p = image->getData() + DrawManager::pixelIndex(x, y, image->getWidth(), image->getHeight());
        return {p[0], p[1], p[2], p[3]};
    }

    std::filesystem::path _dir;
    std::vector<std::string> _savedPaths;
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
