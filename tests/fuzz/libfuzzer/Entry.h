// What every libFuzzer entry shares: a private asset folder as the only search folder, the engine's log
// lines kept off standard error, and a clean engine after each input. Header-only so that each entry
// file is one program.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Image.h"

namespace entry {

inline const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("velmora-libfuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline void setUp() {
    ve::log::setStderrEnabled(false);
    ve::FileUtils::getInstance().setSearchPaths({folder().string()});
}

inline void write(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::ofstream(folder() / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

inline void writePicture(const std::string& name, int w, int h) {
    ve::Image image;
    image.initWithColor(w, h, 90, 160, 220, 255);
    image.saveToFile((folder() / name).string());
}

// Drops every node, texture, frame and released object the input made.
inline void reset() { ve::Director::getInstance()->reset(); }

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace entry
