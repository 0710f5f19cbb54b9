// Render textures: drawing trees at their world transform, the sprite that shows the result, read-back,
// and saves that wait for the director's drawing pass and write PNG files with alpha.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "engine/io/PngCodec.h"
#include "engine/scene/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"

using namespace rt;
using ve::Color4B;

namespace {

// The tests draw node trees into a render texture between begin and end, then judge the pixels
// through newImage, through the sprite's texture or through a decoded PNG. Each source is turned
// into Pixels or raw RGBA bytes, so results can be compared byte for byte or looked up at canvas
// points. A save is only queued by saveToFile; the file and the callback come from a later
// stepFrame or flushPendingSaves, so file checks must follow one of those. The fixture owns the
// output folder and the source textures for the length of one test.
class RenderTextureTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The process id keeps parallel runs apart and the test name keeps tests of one process
        // apart, so a file left by one cannot satisfy another's existence check.
        _dir = std::filesystem::temp_directory_path() /
               ("velmora-rt-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(_dir);
        RenderTest::TearDown();
    }
    std::string path(const std::string& name) const { return (_dir / name).string(); }

    // A file that cannot be opened gives an empty buffer. A failed decode is reported with the
    // path but does not stop the test, so later size checks may fail as well.
    static Pixels decodeFile(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Pixels p;
        EXPECT_TRUE(ve::PngCodec::decode(bytes.data(), bytes.size(), p.rgba, p.width, p.height)) << file;
        return p;
    }
    // Copies the bytes, so the result stays valid after the image is released.
    static Pixels pixelsOf(const ve::Image& image) {
        Pixels p;
        p.width = image.getWidth();
        p.height = image.getHeight();
        p.rgba.assign(image.getData(), image.getData() + image.getDataLen());
        return p;
    }

    // A parent moved to (4, 2) holding an opaque red 4 × 4 sprite at its origin and, to its right, a
    // green one at half opacity: the tree as it stands in a scene.
    ve::Node* makeTree() {
        // Members rather than locals, so the textures stay alive after this method returns and
        // until the fixture is destroyed.
        _red = solidTexture(4, 4, RED);
        _green = solidTexture(4, 4, GREEN);
        ve::Node* parent = ve::Node::create();
        parent->setPosition(4, 2);
        ve::Sprite* red = ve::Sprite::createWithTexture(_red.get());
        // With the anchor at the corner, positions are lower left corners: on the canvas red
        // covers x 4 to 8 and y 2 to 6, green x 8 to 12 at the same height.
        red->setAnchorPoint(ve::Vec2::ZERO);
        ve::Sprite* green = ve::Sprite::createWithTexture(_green.get());
        green->setAnchorPoint(ve::Vec2::ZERO);
        green->setPosition(4, 0);
        green->setOpacity(128);
        parent->addChild(red);
        parent->addChild(green);
        // Gives the tree a parent, so a test can check that drawing it did not detach it. The
        // member is a plain pointer and holds no reference.
        _holder = ve::Node::create();
        _holder->addChild(parent);
        return parent;
    }

    std::filesystem::path _dir;
    ve::RefPtr<ve::Texture2D> _red, _green;
    ve::Node* _holder = nullptr;
};

TEST_F(RenderTextureTest, DrawsTreesAtTheirWorldTransformAndReadsBackStraightAlpha) {
    ve::RenderTexture* rt = ve::RenderTexture::create(16, 8);
    ASSERT_NE(rt, nullptr);
    ve::Node* tree = makeTree();
    rt->begin();
    rt->visit(tree);
    rt->end();
    // The caller owns one reference to the new image; the RefPtr adds its own and the release
    // drops the first, leaving the RefPtr as the holder.
    ve::RefPtr<ve::Image> image(rt->newImage());
    image->release();
    ASSERT_EQ(image->getWidth(), 16);
    ASSERT_EQ(image->getHeight(), 8);
    Pixels p = pixelsOf(*image);
    // Point (5, 3) is column 5, row 8 - 1 - 3 = 4 from the top, inside the red square.
    EXPECT_EQ(show(p.atPoint(5, 3)), show(RED));
    // Straight alpha leaves green at 255 beside alpha 128; premultiplied pixels would show about
    // 128 in both.
    EXPECT_TRUE(near(p.atPoint(9, 3), Color4B(0, 255, 0, 128))) << "half-transparent green stays green";
    EXPECT_EQ(show(p.atPoint(2, 3)), show(CLEAR));
    // Just above the tree, whose top edge is at y 6; the point before it lies left of the tree.
    EXPECT_EQ(show(p.atPoint(5, 7)), show(CLEAR));
    // The tree itself is untouched.
    EXPECT_EQ(tree->getPosition(), ve::Vec2(4, 2));
    EXPECT_EQ(tree->getParent(), _holder);
}

TEST_F(RenderTextureTest, SavedPictureLoadsBackEqualAfterTheDrawingPass) {
    ve::RenderTexture* rt = ve::RenderTexture::create(16, 8);
    ASSERT_NE(rt, nullptr);
    rt->begin();
    rt->visit(makeTree());
    rt->end();
    ve::RefPtr<ve::Image> image(rt->newImage());
    image->release();

    const std::string file = path("capture");  // no extension: written at exactly this path
    std::vector<std::pair<bool, std::string>> answers;
    // The callback writes to a local by reference, so the list must outlive the frame step that
    // runs it.
    rt->saveToFile(file, [&](bool ok, const std::string& p) { answers.emplace_back(ok, p); });
    EXPECT_FALSE(std::filesystem::exists(file)) << "written during the drawing pass, not at once";
    ve::Director::getInstance()->stepFrame(1.0f / 60);
    ASSERT_TRUE(std::filesystem::exists(file));
    // Comparing the whole list also proves that the callback ran exactly once.
    EXPECT_EQ(answers, (std::vector<std::pair<bool, std::string>>{{true, file}}));
    Pixels loaded = decodeFile(file);
    Pixels back = pixelsOf(*image);
    EXPECT_EQ(loaded.width, 16);
    EXPECT_EQ(loaded.height, 8);
    EXPECT_EQ(loaded.rgba, back.rgba);
    EXPECT_LT(loaded.atPoint(9, 3).a, 255) << "alpha is kept";
}

TEST_F(RenderTextureTest, SpriteShowsTheCaptureCentredOnTheNode) {
    ve::RenderTexture* rt = ve::RenderTexture::create(16, 8);
    ASSERT_NE(rt, nullptr);
    rt->begin();
    rt->visit(makeTree());
    rt->end();
    ve::RefPtr<ve::Image> image(rt->newImage());
    image->release();
    const ve::Texture2D* shown = rt->getSprite()->getTexture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(shown->getPixels().getData(),
                                        shown->getPixels().getData() + shown->getPixels().getDataLen()),
              pixelsOf(*image).rgba);

    // Placed by its centre in a target of its own size, the node draws exactly its capture.
    ve::OffscreenTarget screen(16, 8);
    // Half of 16 × 8, so the centred capture covers the target from corner to corner and pixels
    // can be compared at equal coordinates.
    rt->setPosition(8, 4);
    screen.begin(CLEAR);
    // This overload draws the node into another renderer, whereas the one taking a node draws that
    // node into the capture.
    rt->visit(*screen.getRenderer(), ve::AffineTransform::IDENTITY, 255, ve::Color3B::WHITE);
    screen.end(false);
    Pixels drawn = read(screen);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_TRUE(near(drawn.at(x, y), pixelsOf(*image).at(x, y), 2)) << "at " << x << "," << y;
}

TEST_F(RenderTextureTest, BeginClearsOrKeeps) {
    ve::RenderTexture* rt = ve::RenderTexture::create(8, 4);
    ASSERT_NE(rt, nullptr);
    auto texture = solidTexture(2, 2, RED);
    ve::Sprite* dot = ve::Sprite::createWithTexture(texture.get());
    dot->setAnchorPoint(ve::Vec2::ZERO);
    // Takes a new image on each call, so it reports the capture as it stands then, not an earlier
    // snapshot.
    auto pixel = [&](float x, float y) {
        ve::RefPtr<ve::Image> image(rt->newImage());
        image->release();
        return pixelsOf(*image).atPoint(x, y);
    };
    rt->beginWithClear(0, 0, 1, 1);
    rt->end();
    EXPECT_EQ(show(pixel(6, 3)), show(BLUE));
    // Passing false keeps the blue; the 2 × 2 dot covers only the lower left corner, so (1, 1)
    // turns red and (6, 3) does not change.
    rt->begin(false);
    rt->visit(dot);
    rt->end();
    EXPECT_EQ(show(pixel(1, 1)), show(RED));
    EXPECT_EQ(show(pixel(6, 3)), show(BLUE)) << "kept";
    rt->begin();
    rt->end();
    EXPECT_EQ(show(pixel(1, 1)), show(CLEAR)) << "a second capture starts afresh";
}

TEST_F(RenderTextureTest, SizesOutsideTheLimitsMakeNone) {
    // One side is bad in each pair, being zero, negative or one past the limit, while the other is
    // a valid 8.
    for (auto [w, h] : {std::pair{0, 8}, {8, -1}, {ve::OffscreenTarget::MAX_SIDE + 1, 8}})
        EXPECT_EQ(ve::RenderTexture::create(w, h), nullptr) << w << "x" << h;
}

TEST_F(RenderTextureTest, SavesThatCannotHappen) {
    ve::RenderTexture* kept = ve::RenderTexture::create(4, 4);
    ve::RenderTexture* dropped = ve::RenderTexture::create(4, 4);
    ve::RenderTexture* diesInCallback = ve::RenderTexture::create(4, 4);
    ASSERT_TRUE(kept && dropped && diesInCallback);
    kept->retain();
    dropped->retain();
    diesInCallback->retain();
    // Emptying the pool leaves the test's retained references, so each later release destroys its
    // texture at that moment.
    ve::ReleasePool::getInstance().clear();

    std::vector<std::string> answers;
    // The label is copied into the callback, which runs after the argument is gone; the answers
    // are shared by reference.
    auto note = [&](const std::string& what) {
        return [&answers, what](bool ok, const std::string&) { answers.push_back(what + (ok ? " ok" : " failed")); };
    };
    kept->saveToFile(path("missing-folder/x.png"), note("bad path"));
    dropped->saveToFile(path("dropped.png"), note("dropped"));
    kept->saveToFile(path("first.png"), [&](bool, const std::string&) {
        answers.push_back("first");
        // Destroys a texture while the queue is being worked through, so the pass must cope with
        // entries vanishing under it.
        diesInCallback->release();  // its save, queued after this one, must be forgotten
        kept->saveToFile(path("later.png"), note("later"));
    });
    diesInCallback->saveToFile(path("never.png"), note("never"));
    dropped->release();  // dies with its save queued

    ve::RenderTexture::flushPendingSaves();
    // Textures that died get no callback at all, not even a failed one, while a bad path does
    // report failure and does not stop the saves after it.
    EXPECT_EQ(answers, (std::vector<std::string>{"bad path failed", "first"}));
    EXPECT_FALSE(std::filesystem::exists(path("dropped.png")));
    EXPECT_FALSE(std::filesystem::exists(path("never.png")));
    EXPECT_FALSE(std::filesystem::exists(path("later.png"))) << "queued during the pass: waits for the next";
    ve::RenderTexture::flushPendingSaves();
    EXPECT_EQ(answers.back(), "later ok");
    EXPECT_TRUE(std::filesystem::exists(path("later.png")));
    kept->release();
}

} // namespace
