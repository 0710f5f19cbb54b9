// Decoded RGBA pictures.
#include "engine/scene/Image.h"

#include <cstring>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PngCodec.h"

namespace ve {

bool Image::initWithImageFile(const std::string& name) {
    _data.clear();
    _width = _height = 0;
    auto bytes = FileUtils::getInstance().getDataFromFile(name);
    if (!bytes) {
        log::enginef("missing picture %s", name.c_str());
        return false;
    }
    if (!PngCodec::decode(bytes->data(), bytes->size(), _data, _width, _height)) {
        _data.clear();
        _width = _height = 0;
        log::enginef("malformed picture %s", name.c_str());
        return false;
    }
    return true;
}

bool Image::initWithImageData(const std::uint8_t* bytes, std::size_t length) {
    _data.clear();
    _width = _height = 0;
    if (!PngCodec::decode(bytes, length, _data, _width, _height)) {
        _data.clear();
        _width = _height = 0;
        log::enginef("malformed picture data (%zu bytes)", length);
        return false;
    }
    return true;
}

bool Image::initWithRawData(const std::uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    _width = width;
    _height = height;
    _data.assign(rgba, rgba + std::size_t(width) * std::size_t(height) * 4);
    return true;
}

bool Image::initWithColor(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if (width <= 0 || height <= 0) return false;
    _width = width;
    _height = height;
    _data.resize(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < _data.size(); i += 4) {
        _data[i] = r;
        _data[i + 1] = g;
        _data[i + 2] = b;
        _data[i + 3] = a;
    }
    return true;
}

bool Image::saveToFile(const std::string& path) const {
    if (isEmpty()) return false;
    return PngCodec::encodeToFile(_data.data(), _width, _height, path);
}

} // namespace ve
