// Shared fixture of the asset-reading tests: a private asset folder searched alone, and the engine's
// log lines collected instead of printed.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Image.h"

class IoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ve::Director::getInstance()->reset();
        _dir = std::filesystem::temp_directory_path() /
               ("velmora-io-" + std::to_string(::getpid()) + "-" +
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

    void writeText(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void writeAsset(const std::string& name, const std::string& text) { writeText(_dir / name, text); }

    void writePicture(const std::string& name, int w, int h) {
        ve::Image image;
        ASSERT_TRUE(image.initWithColor(w, h, 200, 100, 50, 255));
        std::filesystem::create_directories((_dir / name).parent_path());
        ASSERT_TRUE(image.saveToFile((_dir / name).string()));
    }

    std::filesystem::path _dir;
    std::vector<std::string> _savedPaths;
    std::vector<std::string> _logs;
    int _logHandle = 0;
};
