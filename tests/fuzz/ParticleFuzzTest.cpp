// Damaged particle files: a file without particle settings gives no system and one log line; any other
// gives a system that emits, moves and draws without trouble whatever its numbers say, and a texture
// that cannot be had leaves it without one (one line). The embedded base64 gzip texture is damaged at
// each of its layers.
#include <zlib.h>

#include "engine/io/Base64.h"
#include "engine/io/PlistReader.h"
#include "engine/io/Value.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "fuzz/FuzzTest.h"
#include "fuzz/Samples.h"

namespace fuzz {
namespace {

using ve::ParticleSystemQuad;

class ParticleFuzzTest : public FuzzTest {
public:
    void SetUp() override {
        FuzzTest::SetUp();
        // The radius sample names dot.png as its texture, so the file has to exist before that
        // sample is loaded.
        writePicture("dot.png", 4, 4);
    }

    // Through the file, then through the in-memory dictionary when the text is a property list.
    void loadRunAndDraw(const std::string& bytes) {
        writeAsset("effect.plist", bytes);
        auto parsed = ve::PlistReader::parse(bytes);
        // The chain stops before reading an empty result. Having maxParticles is what marks a map
        // as a particle file: a mutant that loses it must give no system, while one that keeps it
        // with a value of the wrong kind must still give one.
        bool settings = parsed && parsed->isMap() && !(*parsed)["maxParticles"].isNull();
        ParticleSystemQuad* system = ParticleSystemQuad::create("effect.plist");
        EXPECT_EQ(system != nullptr, settings);
        if (!system) {
            EXPECT_EQ(_logs.size(), 1u) << describe(_logs);
            return;
        }
        // The one line allowed here is for the texture, since damage may hit its file name or the
        // embedded data.
        EXPECT_LE(_logs.size(), 1u) << describe(_logs);
        EXPECT_GE(system->getTotalParticles(), 0);
        stage()->addChild(system);
        step(3);
        draw(stage());
        system->getDumpExtraJson();
        system->stopSystem();
        step(1);

        // This system is not added to the stage, so the loop calls update itself, and release
        // pairs with new whether or not initWithDictionary accepted the map.
        auto* fromMemory = new ParticleSystemQuad();
        if (fromMemory->initWithDictionary(*parsed, "")) {
            for (int i = 0; i < 3; ++i) fromMemory->update(1.0f / 60);
            draw(fromMemory);
        }
        fromMemory->release();
    }
};

std::string withEmitterType(std::string plist, int type) {
    // This text must match what particlePlist writes to the character. Otherwise find gives npos
    // and replace throws, so a changed sample stops the test instead of quietly keeping type 0.
    const std::string key = "<key>emitterType</key><integer>0</integer>";
    plist.replace(plist.find(key), key.size(), "<key>emitterType</key><integer>" + std::to_string(type) + "</integer>");
    return plist;
}

// A particle file whose embedded texture data is exactly this text.
std::string withTextureData(const std::string& data) {
    // particlePlist writes textureImageData only when it gets no texture name. The data goes in
    // unescaped, so damaged text holding < or & can break the XML.
    std::string plist = particlePlist();
    const std::string open = "<key>textureImageData</key><string>";
    std::size_t from = plist.find(open) + open.size();
    return plist.replace(from, plist.find("</string>", from) - from, data);
}

std::string base64(const std::string& bytes) {
    return ve::base64Encode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST_F(ParticleFuzzTest, DamagedFilesGiveNoSystemOrOneThatRunsSafely) {
    // One mutator serves both samples, so changing a count for the first also changes the damage
    // the second receives.
    Mutator mutator(0x5041525449);
    const std::pair<const char*, std::string> samples[] = {
        {"embedded texture", particlePlist()},
        {"radius emitter", withEmitterType(particlePlist("dot.png"), 1)},
    };
    for (const auto& [name, sample] : samples) {
        SCOPED_TRACE(name);
        // The two samples hold the same numbers, so only the first has them swapped.
        bool first = sample == samples[0].second;
        std::vector<Mutant> mutants = mutator.damage(sample, first ? 300 : 200);
        for (auto& m : mutator.pick(plistSwaps(sample), first ? 600 : 300)) mutants.push_back(std::move(m));
        if (first)
            for (auto& m : mutator.pick(numberSwaps(sample), 300)) mutants.push_back(std::move(m));
        forEach(mutants, [&](const Mutant& m) { loadRunAndDraw(m.bytes); });
    }
}

TEST_F(ParticleFuzzTest, DamagedEmbeddedTexturesLeaveTheSystemWithoutOne) {
    Mutator mutator(0x54455854);
    const std::string png = pngRgba(4, 4);
    const std::string packed = gzip(png);
    const std::string text = base64(packed);
    std::vector<Mutant> mutants;
    // The layers outside the damaged one are packed again intact, so the damage reaches the
    // picture decoder instead of stopping at base64 or gzip.
    for (auto& m : mutator.damage(png, 150)) mutants.push_back({"picture " + m.label, base64(gzip(m.bytes))});
    for (auto& m : mutator.damage(png, 150))
        mutants.push_back({"picture " + m.label + " mended", base64(gzip(withPngChecksums(m.bytes)))});
    for (auto& m : mutator.damage(packed, 250)) mutants.push_back({"gzip " + m.label, base64(m.bytes)});
    for (auto& m : mutator.damage(text, 250)) mutants.push_back({"base64 " + m.label, m.bytes});
    // Steps of three run through every remainder against base64's groups of four: lengths 3, 6, 9
    // and 12 leave 3, 2, 1 and 0.
    for (auto& m : truncations(text, 3)) mutants.push_back({"base64 " + m.label, m.bytes});
    mutants.push_back({"not compressed", base64(png)});
    mutants.push_back({"not base64", "%%%%"});
    mutants.push_back({"compressed text", base64(gzip("not a picture"))});
    // At four bytes a pixel this header claims 1 GiB, while the data behind it holds 4 x 4 pixels.
    mutants.push_back({"a forged 16384 x 16384 picture", base64(gzip(withPngHeader(png, 16384, 16384)))});
    mutants.push_back({"an inflation bomb", base64(gzipBomb())});
    forEach(mutants, [&](const Mutant& m) {
        std::string file = withTextureData(m.bytes);
        writeAsset("effect.plist", file);
        ParticleSystemQuad* system = ParticleSystemQuad::create("effect.plist");
        if (!system) {  // damage to the text can break the XML around it
            EXPECT_FALSE(ve::PlistReader::parse(file));
            EXPECT_EQ(_logs.size(), 1u) << describe(_logs);
            return;
        }
        // Some damage leaves a picture that still decodes, so either outcome passes as long as the
        // log agrees with it.
        EXPECT_EQ(_logs.size(), system->getTexture() ? 0u : 1u) << describe(_logs);
        stage()->addChild(system);
        step(2);
        draw(stage());
    });
}

TEST_F(ParticleFuzzTest, ExtremeSettingsStayBounded) {
    // Settings a damaged or hostile file may hold, each alone on the embedded-texture sample.
    struct Case {
        const char* key;
        const char* value;
    };
    // Several values sit at the edges of the number types: 2147483647 is the largest int, 1e308
    // fits a double but not a float, and 3e38 is just under the largest float, so doubling it
    // overflows.
    const Case cases[] = {
        {"maxParticles", "<real>1e9</real>"},           {"maxParticles", "<integer>2147483647</integer>"},
        {"maxParticles", "<real>-1e9</real>"},          {"maxParticles", "<real>nan</real>"},
        {"maxParticles", "<real>1e308</real>"},         {"emissionRate", "<real>1e30</real>"},
        {"emissionRate", "<real>inf</real>"},           {"particleLifespan", "<real>1e30</real>"},
        {"particleLifespan", "<real>1e-30</real>"},     {"particleLifespanVariance", "<real>-1e30</real>"},
        {"duration", "<real>1e-30</real>"},             {"duration", "<real>nan</real>"},
        {"speed", "<real>3e38</real>"},                 {"gravityy", "<real>-3e38</real>"},
        {"startParticleSize", "<real>1e30</real>"},     {"finishParticleSize", "<real>-1e30</real>"},
        {"blendFuncSource", "<real>-1</real>"},         {"blendFuncDestination", "<real>1e20</real>"},
        {"emitterType", "<real>1e20</real>"},           {"positionType", "<real>-1e20</real>"},
        {"rotatePerSecond", "<real>inf</real>"},        {"sourcePositionx", "<real>nan</real>"},
    };
    std::vector<Mutant> mutants;
    const std::string sample = particlePlist();
    for (const Case& c : cases) {
        // The tags are part of the search, so speed cannot match speedVariance.
        std::string key = std::string("<key>") + c.key + "</key>";
        std::string file = sample;
        std::size_t at = file.find(key);
        ASSERT_NE(at, std::string::npos) << c.key;
        std::size_t valueStart = at + key.size();
        // In <key>speed</key><real>60</real> the value starts at <real>, the next </ opens
        // </real>, and the > after it ends the range. This works for plain values, not for
        // containers.
        std::size_t valueEnd = file.find("</", valueStart);
        valueEnd = file.find('>', valueEnd) + 1;
        file.replace(valueStart, valueEnd - valueStart, c.value);
        mutants.push_back({std::string(c.key) + " = " + c.value, file});
    }
    // If the reader refuses a value, loadRunAndDraw expects no system, so a refused nan passes
    // just as an accepted one that runs does.
    forEach(mutants, [&](const Mutant& m) { loadRunAndDraw(m.bytes); });
}

} // namespace
} // namespace fuzz
