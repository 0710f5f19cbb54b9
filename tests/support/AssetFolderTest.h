// The fixture most engine and game tests start from: a clean director, a private asset folder that the
// asset look-up searches (alone, or before the folders a test adds), and the engine's log lines collected
// instead of printed. Everything is put back after the test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class AssetFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Folders searched after the private one; call before SetUp runs (from a subclass's constructor).
    void alsoSearch(const std::string& folder) { _extraSearchPaths.push_back(folder); }

    // Writes a text file (a plist, a scene file...) into the private folder.
    void writeAsset(const std::string& name, const std::string& text);
    // A w × h picture of one colour, written as PNG into the private folder.
    void writePicture(const std::string& name, int w, int h, std::uint8_t r = 255, std::uint8_t g = 255,
                      std::uint8_t b = 255, std::uint8_t a = 255);
    // How many collected log lines contain the text.
    std::size_t countLogs(const std::string& text) const;
    // Frames of the director, each of which also drains the release pool.
    static void step(int frames = 1, float dt = 1.0f / 60);

    std::filesystem::path _dir;
    std::vector<std::string> _logs;  // "tag: text"

private:
    std::vector<std::string> _extraSearchPaths;
    std::vector<std::string> _savedPaths;
    int _logHandle = 0;
};
