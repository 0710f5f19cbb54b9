// Sheets: the four frame layouts, rotated and trimmed frames, aliases, where the sheet's picture is
// found, and sheets that cannot be used.
#include <string>

#include "EngineTest.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

using ve::Rect;
using ve::Size;
using ve::SpriteFrameCache;
using ve::Vec2;

// Wraps frame entries and metadata into a property list, which the tests write to the asset folder
// and load through the shared frame cache. Frames are then looked up by name, either directly or
// through a sprite, and compared with what the list described. The cache outlives a single load,
// so a test that reuses a frame or sheet name has to clear it in between. Sheets that cannot be
// used are judged by three things: the return value, the number of log lines and the absence of
// their frames.
std::string sheet(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>frames</key><dict>" + frames + "</dict>"
           "<key>metadata</key><dict>" + metadata + "</dict></dict></plist>";
}

class SpriteFrameCacheTest : public EngineTest {
protected:
    // The cache is one shared instance, not a fresh one per call, so frames added earlier in a
    // test stay visible later in it.
    SpriteFrameCache& cache() { return SpriteFrameCache::getInstance(); }
};

TEST_F(SpriteFrameCacheTest, ReadsEveryFrameLayout) {
    struct Case {
        const char* what;
        std::string frame;  // the entry for "a.png"
        int format;
        bool rotated;
        Vec2 offset;
        Size original;
    };
    // All four entries describe the same rectangle, 10 × 6 at (2, 4), in different keys, so one
    // expectation serves them all. For the rotated ones the size is still written as the frame is
    // shown, not with width and height swapped.
    const Case cases[] = {
        {"plain numbers",
         "<dict><key>x</key><integer>2</integer><key>y</key><integer>4</integer><key>width</key><integer>10</integer>"
         "<key>height</key><integer>6</integer><key>offsetX</key><real>1</real><key>offsetY</key><real>-1</real>"
         "<key>originalWidth</key><integer>12</integer><key>originalHeight</key><integer>8</integer></dict>",
         0, false, {1, -1}, {12, 8}},
        {"rectangle texts",
         "<dict><key>frame</key><string>{{2,4},{10,6}}</string><key>offset</key><string>{1,-1}</string>"
         "<key>sourceSize</key><string>{12,8}</string></dict>",
         1, false, {1, -1}, {12, 8}},
        {"rectangle texts with rotation",
         "<dict><key>frame</key><string>{{2, 4}, {10, 6}}</string><key>offset</key><string>{0,0}</string>"
         "<key>rotated</key><true/><key>sourceSize</key><string>{10,6}</string></dict>",
         2, true, {0, 0}, {10, 6}},
        {"texture and sprite keys",
         "<dict><key>textureRect</key><string>{{2,4},{10,6}}</string><key>spriteOffset</key><string>{1,-1}</string>"
         "<key>textureRotated</key><true/><key>spriteSourceSize</key><string>{12,8}</string>"
         "<key>aliases</key><array><string>b.png</string></array></dict>",
         3, true, {1, -1}, {12, 8}},
    };
    // Written once, since each of the lists refers to this same picture.
    writePicture("sheets/pack.png", 64, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round reuses the same list path and frame name. Without clearing, a frame left by
        // the previous layout could satisfy the checks.
        cache().removeSpriteFrames();
        writeAsset("sheets/pack.plist",
                  sheet("<key>a.png</key>" + c.frame,
                        "<key>format</key><integer>" + std::to_string(c.format) +
                            "</integer><key>textureFileName</key><string>pack.png</string>"));
        // Stops the test on failure, as the checks below need a loaded sheet.
        ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/pack.plist"));
        EXPECT_TRUE(cache().isSpriteFramesWithFileLoaded("sheets/pack.plist"));
        ve::SpriteFrame* f = cache().getSpriteFrameByName("a.png");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getRect(), Rect(2, 4, 10, 6));
        EXPECT_EQ(f->isRotated(), c.rotated);
        EXPECT_EQ(f->getOffset(), c.offset);
        EXPECT_EQ(f->getOriginalSize(), c.original);
        EXPECT_EQ(f->getName(), "a.png");
        EXPECT_EQ(f->getTexture()->getFileName(), "sheets/pack.png");  // beside the list
        // The last layout is the one case that lists an alias, so b.png exists only there and must
        // lead to the same rectangle.
        if (c.format == 3) {
            EXPECT_EQ(cache().getSpriteFrameByName("b.png")->getRect(), f->getRect());
        }
    }
    // Covers all the rounds together: none of the layouts, nor the alias look-up, may log
    // anything.
    EXPECT_TRUE(_logs.empty());
}

TEST_F(SpriteFrameCacheTest, SpriteFromASheetFrameShowsTheFrame) {
    writePicture("pack.png", 64, 32);
    // The entry gives neither an offset nor a source size, so the sprite's size has to come from
    // the frame rectangle.
    writeAsset("pack.plist",
              sheet("<key>turned.png</key><dict><key>frame</key><string>{{0,0},{20,10}}</string>"
                    "<key>rotated</key><true/></dict>",
                    "<key>format</key><integer>2</integer>"));  // no picture named: the list's name
    ASSERT_TRUE(cache().addSpriteFramesWithFile("pack.plist"));
    ve::Sprite* s = ve::Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_NE(s, nullptr);
    // The size is the upright 20 × 10, although the frame is stored turned.
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    EXPECT_TRUE(s->isTextureRectRotated());
    // A sprite made from a frame reports the frame's name as its picture; the sheet's file name is
    // found on the texture.
    EXPECT_EQ(s->getPictureName(), "turned.png");
    EXPECT_EQ(s->getTexture()->getFileName(), "pack.png");
}

TEST_F(SpriteFrameCacheTest, UnknownFramesGiveNoneAndOneLogLine) {
    EXPECT_EQ(cache().getSpriteFrameByName("ghost.png"), nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("ghost.png"), nullptr);
    EXPECT_EQ(ve::Sprite::createWithSpriteFrameName("ghost.png"), nullptr);
    // Three look-ups of the same name, one of them through a sprite, share a single line. The
    // assertion also guards the index below.
    ASSERT_EQ(_logs.size(), 1u);
    EXPECT_NE(_logs[0].find("ghost.png"), std::string::npos);
}

TEST_F(SpriteFrameCacheTest, UnusableSheetsAddNothingAndLogOnce) {
    writePicture("pack.png", 16, 16);
    // A valid entry placed in the broken sheets, so that a loader which keeps frames read before
    // the error would be caught at the end.
    const std::string good = "<key>ok.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>";
    // The cut at 120 characters falls inside the ok.png entry. The bad rectangle comes after the
    // good frame, so the sheet fails when part of it has already proved readable.
    const std::pair<const char*, std::string> cases[] = {
        {"missing list", ""},
        {"not a property list", "<html></html>"},
        {"truncated", sheet(good, "<key>format</key><integer>1</integer>").substr(0, 120)},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"bad rectangle", sheet(good + "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{x,4}}</string></dict>",
                                "<key>format</key><integer>1</integer>")},
        {"unknown format", sheet(good, "<key>format</key><integer>7</integer>")},
        {"missing picture", sheet(good, "<key>format</key><integer>1</integer><key>textureFileName</key>"
                                        "<string>nowhere.png</string>")},
    };
    for (auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        // Clears away the list of the previous round. A case without text writes none, so it
        // really runs with no file there.
        std::filesystem::remove(_dir / "sheet.plist");
        if (!text.empty()) writeAsset("sheet.plist", text);
        // Emptied for each case, so that the count below belongs to this one load.
        _logs.clear();
        EXPECT_FALSE(cache().addSpriteFramesWithFile("sheet.plist"));
        EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded("sheet.plist"));
        EXPECT_EQ(_logs.size(), 1u);
    }
    _logs.clear();
    // Several of the sheets contained ok.png, and none of them may have left it in the cache.
    EXPECT_EQ(cache().getSpriteFrameByName("ok.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, ResetForgetsFramesAndSheets) {
    writePicture("pack.png", 16, 16);
    writeAsset("pack.plist", sheet("<key>ok.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>",
                                  "<key>format</key><integer>1</integer>"));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("pack.plist"));
    // Resetting the director must also empty the frame cache, which is a separate shared object.
    ve::Director::getInstance()->reset();
    EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded("pack.plist"));
    // The look-up below is meant to miss, and a miss logs a line, so printing to stderr is
    // switched off first.
    ve::log::setStderrEnabled(false);
    EXPECT_EQ(cache().getSpriteFrameByName("ok.png"), nullptr);
}

} // namespace
