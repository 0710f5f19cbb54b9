// Shared fixture of the scene tests: a clean director, a private asset folder for pictures and sheets
// written by the test, and the engine's log lines collected instead of printed.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Image.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ve::Director::getInstance()->reset();
        _dir = std::filesystem::temp_directory_path() /
               ("velmora-engine-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_dir);
        _savedPaths = ve::FileUtils::getInstance().getSearchPaths();
        ve::FileUtils::getInstance().setSearchPaths({_dir.string()});
        ve::log::setStderrEnabled(false);
        _logHandle = ve::log::addObserver(
            [this](const std::string& tag, const std::string& text) { _logs.push_back(tag + ": " + text); });
    }

    void TearDown() override {
        ve::Director::getInstance()->reset();
        ve::log::removeObserver(_logHandle);
        ve::log::setStderrEnabled(true);
        ve::FileUtils::getInstance().setSearchPaths(_savedPaths);
        std::filesystem::remove_all(_dir);
    }

    // A w × h picture whose every pixel is (r, g, b, a), written as PNG into the asset folder.
    void writePicture(const std::string& name, int w, int h, std::uint8_t r = 255, std::uint8_t g = 255,
                      std::uint8_t b = 255, std::uint8_t a = 255) {
        ve::Image image;
        ASSERT_TRUE(image.initWithColor(w, h, r, g, b, a));
        std::filesystem::create_directories((_dir / name).parent_path());
        ASSERT_TRUE(image.saveToFile((_dir / name).string()));
    }

    void writeText(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((_dir / name).parent_path());
        std::ofstream(_dir / name, std::ios::binary) << text;
    }

    // One frame of the director, which also drains the release pool.
    static void step(float dt = 1.0f / 60) { ve::Director::getInstance()->stepFrame(dt); }

    std::filesystem::path _dir;
    std::vector<std::string> _savedPaths;
    std::vector<std::string> _logs;
    int _logHandle = 0;
};
