// libFuzzer entry: skeleton JSON with a fixed atlas, played through every animation and drawn. The
// first byte chooses whether the input is the skeleton (even) or the atlas (odd) of the pair.
#include <string>

#include "engine/io/AtlasReader.h"
#include "engine/io/SkeletonReader.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/SkeletonAnimation.h"
#include "fuzz/libfuzzer/Entry.h"

namespace {
// Paired with an input atlas. Its attachment "hand" has the name of the region in kAtlas, and its
// one animation turns the arm from 0 to 90 degrees in 1 s.
const char* kSkeleton = R"({"bones":[{"name":"root"},{"name":"arm","parent":"root","rotation":30}],
"slots":[{"name":"s","bone":"arm","attachment":"hand"}],
"skins":{"default":{"s":{"hand":{"width":8,"height":6}}}},
"animations":{"wave":{"bones":{"arm":{"rotate":[{"time":0,"angle":0},{"time":1,"angle":90}]}}}}})";
// Paired with an input skeleton. The page size matches the 16 x 16 picture written at start-up,
// and only attachments named "hand" find a region here.
const char* kAtlas = "page.png\nsize: 16, 16\nhand\n  rotate: true\n  xy: 0, 0\n  size: 8, 6\n";
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    entry::setUp();
    entry::writePicture("page.png", 16, 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without this, data[0] would be read past the end and size - 1 would wrap round to a huge
    // length.
    if (size == 0) return 0;
    bool atlasInput = data[0] & 1;
    std::string input = entry::text(data + 1, size - 1);
    std::string json = atlasInput ? kSkeleton : input, atlas = atlasInput ? input : kAtlas;
    auto parsedAtlas = ve::AtlasReader::parse(atlas);
    auto parsed = ve::SkeletonReader::parse(json);
    if (parsed && parsedAtlas) parsed->linkAtlas(*parsedAtlas, "");

    entry::write("pup.json", reinterpret_cast<const std::uint8_t*>(json.data()), json.size());
    entry::write("pup.atlas", reinterpret_cast<const std::uint8_t*>(atlas.data()), atlas.size());
    if (auto* node = ve::SkeletonAnimation::createWithJsonFile("pup.json", "pup.atlas", 1)) {
        ve::RecordingRenderer renderer;
        // The node reads the same text from the files, while the animation names to play come from
        // this separate parse.
        if (parsed)
            for (const auto& animation : parsed->animations) {
                node->setAnimation(0, animation.name, true);
                node->addAnimation(1, animation.name, false, 0.2f);
                // Three steps make 1.2 s, which takes the looping 1 s animation of kSkeleton past
                // its end.
                for (int i = 0; i < 3; ++i) node->update(0.4f);
                node->visit(renderer, ve::AffineTransform::IDENTITY, 255, ve::Color3B::WHITE);
                (void)node->getSkeletonBounds();
            }
    }
    entry::reset();
    return 0;
}
