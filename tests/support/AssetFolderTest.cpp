/*
 * Sets up and undoes the surroundings of one test through engine-wide state: the director, the
 * search paths and the log observers. SetUp saves the old search paths before replacing them and
 * TearDown hands them back, so the two must run as a pair. Between them, writeAsset and
 * writePicture fill the folder, step advances the director and countLogs reads what the observer
 * has gathered.
 */
#include "support/AssetFolderTest.h"

#include <unistd.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Image.h"

void AssetFolderTest::SetUp() {
    ve::Director::getInstance()->reset();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    // The process id keeps test programs running side by side apart, and the name keeps the tests
    // of one process apart. Parameterised tests have slashes in their names, turned into
    // underscores above so that the folder stays one level deep.
    _dir = std::filesystem::temp_directory_path() / ("velmora-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::create_directories(_dir);
    _savedPaths = ve::FileUtils::getInstance().getSearchPaths();
    std::vector<std::string> paths{_dir.string()};
    paths.insert(paths.end(), _extraSearchPaths.begin(), _extraSearchPaths.end());
    ve::FileUtils::getInstance().setSearchPaths(paths);
    ve::log::setStderrEnabled(false);
    _logHandle = ve::log::addObserver(
        [this](const std::string& tag, const std::string& text) { _logs.push_back(tag + ": " + text); });
}

void AssetFolderTest::TearDown() {
    ve::Director::getInstance()->reset();
    // The observer captures this, so it must go before the fixture is destroyed.
    ve::log::removeObserver(_logHandle);
    ve::log::setStderrEnabled(true);
    ve::FileUtils::getInstance().setSearchPaths(_savedPaths);
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
}

void AssetFolderTest::writeAsset(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((_dir / name).parent_path());
    std::ofstream(_dir / name, std::ios::binary) << text;
}

void AssetFolderTest::writePicture(const std::string& name, int w, int h, std::uint8_t r, std::uint8_t g,
                                   std::uint8_t b, std::uint8_t a) {
    ve::Image image;
    ASSERT_TRUE(image.initWithColor(w, h, r, g, b, a));
    std::filesystem::create_directories((_dir / name).parent_path());
    ASSERT_TRUE(image.saveToFile((_dir / name).string()));
}

std::size_t AssetFolderTest::countLogs(const std::string& text) const {
    std::size_t n = 0;
    for (const std::string& line : _logs) n += line.find(text) != std::string::npos;
    return n;
}

void AssetFolderTest::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) ve::Director::getInstance()->stepFrame(dt);
}
