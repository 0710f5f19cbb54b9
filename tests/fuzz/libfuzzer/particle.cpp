// libFuzzer entry: a particle file's settings, run for a few frames and drawn.
#include "engine/io/PlistReader.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/ParticleSystem.h"
#include "fuzz/libfuzzer/Entry.h"

// libFuzzer calls this once before the first input, so the search folder and the silenced log hold
// for the whole run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    entry::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto dictionary = ve::PlistReader::parse(entry::text(data, size));
    if (!dictionary) return 0;
    auto* system = new ve::ParticleSystemQuad();
    if (system->initWithDictionary(*dictionary, "")) {
        ve::RecordingRenderer renderer;
        for (int i = 0; i < 4; ++i) {
            system->update(1.0f / 60);
            system->visit(renderer, ve::AffineTransform::IDENTITY, 255, ve::Color3B::WHITE);
        }
    }
    // Balances the new above on both paths, including settings that were refused, and comes before
    // the engine is reset for the next input.
    system->release();
    entry::reset();
    return 0;
}
