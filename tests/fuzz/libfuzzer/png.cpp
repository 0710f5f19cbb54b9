// libFuzzer entry: PNG bytes through the decoder and an image.
#include <vector>

#include "engine/io/PngCodec.h"
#include "engine/scene/Image.h"
#include "fuzz/libfuzzer/Entry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    entry::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    // A decode that succeeds must give four bytes for each pixel. Both sides are widened to size_t
    // before multiplying, so a large picture cannot overflow int in the check itself.
    if (ve::PngCodec::decode(data, size, rgba, w, h) && rgba.size() != std::size_t(w) * std::size_t(h) * 4)
        __builtin_trap();
    ve::Image image;
    image.initWithImageData(data, size);
    return 0;
}
