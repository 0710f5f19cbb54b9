// libFuzzer entry: a sprite sheet over a 16 x 16 texture, each frame it gives shown by a sprite.
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "fuzz/libfuzzer/Entry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    entry::setUp();
    entry::writePicture("sheet.png", 16, 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The cache loads by file name, so the input goes through a file, written anew for each call.
    entry::write("sheet.plist", data, size);
    auto& cache = ve::SpriteFrameCache::getInstance();
    if (cache.addSpriteFramesWithFile("sheet.plist")) {
        ve::RecordingRenderer renderer;
        // Only these four names are looked up, so an input must use them for its frames to be
        // drawn. A name the sheet lacks gives null and is skipped.
        for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
            if (ve::SpriteFrame* frame = cache.getSpriteFrameByName(name))
                ve::Sprite::createWithSpriteFrame(frame)->visit(renderer, ve::AffineTransform::IDENTITY, 255,
                                                                 ve::Color3B::WHITE);
    }
    entry::reset();
    return 0;
}
