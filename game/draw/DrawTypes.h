// The painting records: the paint mode, one rectangle of pixels to visit, and one cached picture.
#pragma once
#include <cstdint>
#include <string>

namespace ve {
class Image;
}

enum DRAWTYPE {
    DRAWTYPE_COPY = 0,   // the draw picture's pixel replaces the init pixel, inside the mask
    DRAWTYPE_COVER = 1,  // soft blend towards the draw picture, strongest at the brush centre, inside the mask
    DRAWTYPE_CLEAR = 2,  // fixed 40 % blend towards the draw picture, mask ignored
};

// Pixel coordinates of the sprite (origin bottom left, y = height is the top row); bounds inclusive.
struct DrawRect {
    std::int32_t minX = 0;
    std::int32_t maxX = 0;
    std::int32_t minY = 0;
    std::int32_t maxY = 0;
    std::int32_t centerX = 0;
    std::int32_t centerY = 0;
    bool isRound = false;  // only points strictly inside the brush circle are visited
};

struct DrawImageIcon {
    std::string name;            // the file name exactly as asked for
    ve::Image* image = nullptr;  // one reference, owned by the cache holding the record
};
