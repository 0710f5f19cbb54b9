// Fixture of the asset-reading tests: a private asset folder searched alone, logs collected.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Image.h"

#include "support/AssetFolderTest.h"

class IoTest : public AssetFolderTest {
protected:
    // Writes a file at any path (outside the asset folder too, for look-up tests).
    void writeText(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void writePicture(const std::string& name, int w, int h) { AssetFolderTest::writePicture(name, w, h, 200, 100, 50, 255); }
};
