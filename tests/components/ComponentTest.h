// Shared fixture of the component tests: a clean director running an empty scene, the hand-written
// files of tests/data/components behind a private folder for pictures the test writes, and the
// engine's log lines collected instead of printed.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"

class ComponentTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        ve::Director::getInstance()->reset();
        ve::Random::seed(7);
        _dir = std::filesystem::temp_directory_path() /
               ("velmora-components-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_dir);
        _savedPaths = ve::FileUtils::getInstance().getSearchPaths();
        ve::FileUtils::getInstance().setSearchPaths({_dir.string(), std::string(VELMORA_TEST_DATA) + "/components"});
        ve::log::setStderrEnabled(false);
        _logHandle = ve::log::addObserver(
            [this](const std::string& tag, const std::string& text) { logs.push_back(tag + ": " + text); });
        scene = ve::Scene::create();
        ve::Director::getInstance()->runWithScene(scene);
    }

    void TearDown() override {
        ve::Director::getInstance()->reset();
        ve::log::removeObserver(_logHandle);
        ve::log::setStderrEnabled(true);
        ve::FileUtils::getInstance().setSearchPaths(_savedPaths);
        std::filesystem::remove_all(_dir);
    }

    // A w × h picture of one colour, written as PNG into the private folder.
    void writePicture(const std::string& name, int w, int h, std::uint8_t r = 255, std::uint8_t g = 255,
                      std::uint8_t b = 255, std::uint8_t a = 255) {
        ve::Image image;
        ASSERT_TRUE(image.initWithColor(w, h, r, g, b, a));
        ASSERT_TRUE(image.saveToFile((_dir / name).string()));
    }

    static void step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) ve::Director::getInstance()->stepFrame(dt);
    }

    ve::Scene* scene = nullptr;
    std::vector<std::string> logs;
    std::filesystem::path _dir;

private:
    std::vector<std::string> _savedPaths;
    int _logHandle = 0;
};
