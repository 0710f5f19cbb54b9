// Damaged sprite sheets: a sheet loads every frame or adds nothing with one log line, and whatever
// frames it adds draw safely, even when their rectangles are outside the texture or absurd.
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "fuzz/FuzzTest.h"
#include "fuzz/Samples.h"

namespace fuzz {
namespace {

using ve::SpriteFrameCache;

class SheetFuzzTest : public FuzzTest {
public:
    void SetUp() override {
        FuzzTest::SetUp();
        writePicture("sheet.png", 16, 16);
    }

    // Loads "sheet.plist" and checks the all-or-nothing promise; returns whether it loaded.
    bool loadAndDraw() {
        auto& cache = SpriteFrameCache::getInstance();
        bool loaded = cache.addSpriteFramesWithFile("sheet.plist");
        EXPECT_EQ(_logs.size(), loaded ? 0u : 1u) << describe(_logs);
        EXPECT_EQ(cache.isSpriteFramesWithFileLoaded("sheet.plist"), loaded);
        // Damage may rename frames, so asking for the usual names may log missing ones: not counted.
        for (const char* name : {"a.png", "b.png", "c.png", "d.png", "a.png.alias", "d.png.alias"}) {
            ve::SpriteFrame* frame = cache.getSpriteFrameByName(name);
            if (!loaded) {
                EXPECT_EQ(frame, nullptr) << name << " added by a sheet that failed";
            }
            if (frame) draw(ve::Sprite::createWithSpriteFrame(frame));
        }
        return loaded;
    }
};

TEST_F(SheetFuzzTest, DamagedSheetsLoadWhollyOrAddNothing) {
    Mutator mutator(0x5348454554);
    for (int format = 0; format <= 3; ++format) {
        SCOPED_TRACE("format " + std::to_string(format));
        const std::string sample = sheetPlist(format);
        std::vector<Mutant> mutants = mutator.damage(sample, 200);
        for (auto& m : plistSwaps(sample)) mutants.push_back(std::move(m));
        // Plain numbers (0) and rectangles written as text (2); 1 and 3 read their text the same way.
        if (format == 0 || format == 2)
            for (auto& m : numberSwaps(sample)) mutants.push_back(std::move(m));
        forEach(mutants, [&](const Mutant& m) {
            writeAsset("sheet.plist", m.bytes);
            loadAndDraw();
        });
    }
}

TEST_F(SheetFuzzTest, FramesOutsideTheirTextureOrAbsurdDrawSafely) {
    struct Case {
        const char* rect;
        bool loads;
    };
    const Case cases[] = {
        {"{{12,12},{8,8}}", true},       {"{{100,100},{8,8}}", true},   {"{{-8,-8},{8,8}}", true},
        {"{{0,0},{1e30,1e30}}", true},   {"{{1e30,-1e30},{4,4}}", true}, {"{{0,0},{0,0}}", true},
        {"{{0,0},{nan,nan}}", true},     {"{{0,0},{inf,4}}", true},      {"{{0,0},{-1,4}}", false},
        {"{{0,0},{4,-1e30}}", false},    {"{{0,0},{4}}", false},         {"{{0,0},{4,4},{4,4}}", false},
        {"{{0,0},{4,4x}}", false},       {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect);
        begin(c.rect);
        for (bool rotated : {false, true}) {
            writeAsset("sheet.plist",
                       "<plist><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key><string>" +
                           std::string(c.rect) + "</string><key>rotated</key>" + (rotated ? "<true/>" : "<false/>") +
                           "</dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                           "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>");
            EXPECT_EQ(loadAndDraw(), c.loads);
            end();
            _logs.clear();
        }
    }
}

} // namespace
} // namespace fuzz
