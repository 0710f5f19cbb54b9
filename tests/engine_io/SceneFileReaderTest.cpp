// Scene files: every field lands on its node, defaults, sheet frames, registered classes, missing
// pictures, text that is not a scene file, and a file built after being looked through for its pictures.
#include <nlohmann/json.hpp>

#include "IoTest.h"
#include "engine/scene/SceneFileReader.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

using ve::Node;
using ve::SceneFileReader;
using ve::Size;
using ve::Sprite;
using ve::Vec2;

// Stands in for a class that the reader does not know until it is registered.
class Gadget : public Node {
public:
    // Keeps the "setting" its factory read, to show that the node's own JSON got there.
    std::string seen;
};

using SceneFileReaderTest = IoTest;

TEST_F(SceneFileReaderTest, EveryFieldLandsOnItsNode) {
    writePicture("hat.png", 30, 20);
    // The fractions used, such as 10.5 and 0.25, are exact in binary, so the checks can compare
    // floats for equality. The group gives "sx" and "sy" different values to catch mixed-up axes.
    writeAsset("room.csb", R"({"version":1,"root":{
        "name":"room","w":768,"h":1024,
        "children":[
          {"class":"node","name":"group","tag":5,"z":3,"x":10.5,"y":-4,"anchorX":0.25,"anchorY":0.75,
           "w":100,"h":50,"sx":2,"sy":0.5,"rotation":-30,"skewX":10,"skewY":-5,"visible":false,
           "opacity":128,"color":[10,20,30],"userData":"frame","userInt":7,"userFloat":1.5},
          {"class":"sprite","name":"hat","picture":"hat.png","scale":1.5,"flipX":true,"flipY":true,"z":-1}
        ]}})");
    Node* root = SceneFileReader::createNode("room.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "room");
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(root->getContentSize(), Size(768, 1024));
    ASSERT_EQ(root->getChildrenCount(), 2u);
    // hat comes second in the file, but its z of -1 sorts it before the group's 3.
    EXPECT_EQ(root->getChildren()[0]->getName(), "hat");  // drawing order follows z

    Node* g = root->getChildByName("group");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getTag(), 5);
    EXPECT_EQ(g->getLocalZOrder(), 3);
    EXPECT_EQ(g->getPosition(), Vec2(10.5f, -4));
    EXPECT_EQ(g->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(g->getContentSize(), Size(100, 50));
    EXPECT_EQ(g->getScaleX(), 2);
    EXPECT_EQ(g->getScaleY(), 0.5f);
    EXPECT_EQ(g->getRotation(), -30);
    EXPECT_EQ(g->getSkewX(), 10);
    EXPECT_EQ(g->getSkewY(), -5);
    EXPECT_FALSE(g->isVisible());
    EXPECT_EQ(g->getOpacity(), 128);
    EXPECT_EQ(g->getColor(), ve::Color3B(10, 20, 30));
    EXPECT_EQ(g->getUserDataText(), "frame");
    EXPECT_EQ(g->getUserDataInt(), 7);
    EXPECT_EQ(g->getUserDataFloat(), 1.5f);

    auto* hat = dynamic_cast<Sprite*>(root->getChildByName("hat"));
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->getPictureName(), "hat.png");
    // The file gives this sprite no "w" or "h", so its size comes from the 30 × 20 picture.
    EXPECT_EQ(hat->getContentSize(), Size(30, 20));
    // A sprite without anchor fields is anchored at its centre, unlike the plain root node above,
    // which stays at (0, 0).
    EXPECT_EQ(hat->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // A single "scale" sets both axes.
    EXPECT_EQ(hat->getScaleX(), 1.5f);
    EXPECT_EQ(hat->getScaleY(), 1.5f);
    EXPECT_TRUE(hat->isFlippedX());
    EXPECT_TRUE(hat->isFlippedY());
    EXPECT_EQ(hat->getTag(), Node::INVALID_TAG);
    EXPECT_EQ(hat->getUserDataText(), "");
    EXPECT_TRUE(_logs.empty());
}

TEST_F(SceneFileReaderTest, SpritesFromSheetFrames) {
    writePicture("parts.png", 32, 32);
    // The frame is marked as rotated in the sheet, yet its size is expected as written, 12 × 8,
    // with the turn reported separately.
    writeAsset("parts.plist", R"(<plist><dict><key>frames</key><dict>
        <key>bow.png</key><dict><key>frame</key><string>{{0,0},{12,8}}</string><key>rotated</key><true/></dict>
        </dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>)");
    // The second sprite names no sheet. Its frame is found because the first one has already
    // brought the sheet into the shared frame cache, so the order of the children matters here.
    writeAsset("a.csb", R"({"root":{"children":[
        {"class":"sprite","name":"one","plist":"parts.plist","frame":"bow.png"},
        {"class":"sprite","name":"two","frame":"bow.png","userData":"frame"}]}})");
    Node* root = SceneFileReader::createNode("a.csb");
    ASSERT_NE(root, nullptr);
    for (const char* name : {"one", "two"}) {
        auto* s = dynamic_cast<Sprite*>(root->getChildByName(name));
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->getPictureName(), "bow.png");
        EXPECT_EQ(s->getContentSize(), Size(12, 8));
        EXPECT_TRUE(s->isTextureRectRotated());
    }
    EXPECT_TRUE(ve::SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded("parts.plist"));
}

TEST_F(SceneFileReaderTest, AMissingPictureLeavesANamedEmptySprite) {
    // With no picture to take a size from, the sprite keeps the file's 40 × 30, so a layout built
    // around it holds. Its child must be built as well, and the failure costs one log line.
    writeAsset("a.csb", R"({"root":{"children":[
        {"class":"sprite","name":"ghost","picture":"gone.png","w":40,"h":30,
         "children":[{"name":"kept"}]}]}})");
    Node* root = SceneFileReader::createNode("a.csb");
    ASSERT_NE(root, nullptr);
    auto* ghost = dynamic_cast<Sprite*>(root->getChildByName("ghost"));
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->getContentSize(), Size(40, 30));
    EXPECT_EQ(ghost->getTexture(), nullptr);
    EXPECT_NE(ghost->getChildByName("kept"), nullptr);
    ASSERT_EQ(_logs.size(), 1u);
    EXPECT_NE(_logs[0].find("gone.png"), std::string::npos);
}

TEST_F(SceneFileReaderTest, RegisteredClassesGetTheirJsonAndTheCommonFields) {
    // The factory is given the node's JSON as text and returns a node that is already
    // autoreleased. The reader then applies the common fields on top, and the unusual anchor of
    // (1, 1) shows which of them it touches.
    SceneFileReader::registerClass("gadget", [](const std::string& text) -> Node* {
        auto* g = new Gadget();
        g->init();
        g->autorelease();
        // Falls back to an empty string, since the second gadget below has no "setting".
        g->seen = nlohmann::json::parse(text).value("setting", "");
        g->setAnchorPoint(Vec2(1, 1));
        return g;
    });
    // A factory may give up by returning null; the reader must then put a node of its own in that
    // place.
    SceneFileReader::registerClass("broken", [](const std::string&) -> Node* { return nullptr; });
    Node* root = SceneFileReader::createNodeFromText(R"({"root":{"children":[
        {"class":"gadget","name":"g","setting":"on","x":5},
        {"class":"gadget","name":"h","anchorX":0},
        {"class":"broken","name":"b","children":[{"name":"under"}]},
        {"class":"mystery","name":"m"}]}})",
                                                     "inline");
    ASSERT_NE(root, nullptr);
    auto* g = dynamic_cast<Gadget*>(root->getChildByName("g"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->seen, "on");
    // "x" is not read by the factory, so the reader must have set it afterwards.
    EXPECT_EQ(g->getPositionX(), 5);
    EXPECT_EQ(g->getAnchorPoint(), Vec2(1, 1));  // kept from the class unless the file says
    // Only "anchorX" is in the file, so x becomes 0 while y keeps the class's 1: the two axes are
    // applied one by one.
    EXPECT_EQ(root->getChildByName("h")->getAnchorPoint(), Vec2(0, 1));
    // A class that fails or is unknown still holds its place and its children.
    ASSERT_NE(root->getChildByName("b"), nullptr);
    EXPECT_NE(root->getChildByName("b")->getChildByName("under"), nullptr);
    EXPECT_NE(root->getChildByName("m"), nullptr);
    // The one line is about the unknown class. The factory that returned null adds none.
    ASSERT_EQ(_logs.size(), 1u);
    EXPECT_NE(_logs[0].find("mystery"), std::string::npos);
}

TEST_F(SceneFileReaderTest, FieldsOfTheWrongTypeFallBackToTheirDefaults) {
    // One bad field must not cost the whole node: each falls back by itself and the root is still
    // built.
    Node* root = SceneFileReader::createNodeFromText(
        R"({"root":{"name":7,"tag":"x","x":"far","sx":null,"visible":"no","opacity":900,"color":[1,2],
                    "children":"none"}})",
        "inline");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "");
    EXPECT_EQ(root->getTag(), Node::INVALID_TAG);
    EXPECT_EQ(root->getPositionX(), 0);
    EXPECT_EQ(root->getScaleX(), 1);
    EXPECT_TRUE(root->isVisible());
    // 900 is of the right type but out of range, so it is brought down to the nearest limit, which
    // here equals the default.
    EXPECT_EQ(root->getOpacity(), 255);  // clamped
    // Two numbers are not a colour. The whole value is dropped, so the 1 and the 2 are not used
    // for red and green.
    EXPECT_EQ(root->getColor(), ve::Color3B::WHITE);
    // "children" that is not a list counts as no children. A list holding something that is not a
    // node is treated more strictly, as the next test shows.
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(SceneFileReaderTest, TextThatIsNotASceneFileGivesNoneAndOneLogLine) {
    // This is well-formed JSON with 200 nodes inside one another, so it can be refused only for
    // its depth.
    std::string deep = R"({"root":)";
    for (int i = 0; i < 200; ++i) deep += R"({"children":[)";
    deep += "{}";
    for (int i = 0; i < 200; ++i) deep += "]}";
    deep += "}";
    // Good as a whole; only its first half is used below, as a file that was cut short.
    const std::string valid = R"({"root":{"name":"a","children":[{"name":"b"}]}})";
    // The cases fail at different stages: empty or broken text, JSON without a usable root, a
    // child that is not an object, nesting that is too deep, and leading bytes that are not valid
    // UTF-8.
    const std::string cases[] = {
        "",
        "not json",
        valid.substr(0, valid.size() / 2),
        "[1,2,3]",
        R"({"version":1})",
        R"({"root":5})",
        R"({"root":{"children":[5]}})",
        deep,
        std::string(10000, '['),
        "\xff\xfe{\"root\":{}}",
    };
    for (const std::string& text : cases) {
        _logs.clear();
        // The message shows only the first 40 characters, because one of the texts is 10000 long.
        EXPECT_EQ(SceneFileReader::createNodeFromText(text, "bad.csb"), nullptr) << text.substr(0, 40);
        EXPECT_EQ(_logs.size(), 1u);
    }
    _logs.clear();
    // A missing file is reported on the same terms, with no node and one line, though here the
    // name is looked up and not just passed along as a label.
    EXPECT_EQ(SceneFileReader::createNode("nowhere.csb"), nullptr);
    ASSERT_EQ(_logs.size(), 1u);
    EXPECT_NE(_logs[0].find("nowhere.csb"), std::string::npos);
}

// A file looked through for its pictures is kept parsed for its build; what is built is still what the file
// holds by then, whether it changed in between (to another tree, or to text that is no scene file) or not.
TEST_F(SceneFileReaderTest, AFileLookedThroughAheadBuildsWhatItHoldsWhenBuilt) {
    // Makes a scene whose root name and single picture tell one version of the file from another.
    const auto room = [](const char* name, const char* picture) {
        return std::string(R"({"root":{"name":")") + name + R"(","children":[{"class":"sprite","picture":")" +
               picture + R"("}]}})";
    };
    writeAsset("room.csb", room("first", "a.png"));
    // Lists the pictures without building a node, and leaves the parsed file behind for the
    // createNode call below.
    EXPECT_EQ(SceneFileReader::pictureNames("room.csb"), std::vector<std::string>{"a.png"});
    // Asking again, with the flag set, must give the same list and not upset what was kept.
    EXPECT_EQ(SceneFileReader::pictureNames("room.csb", true), std::vector<std::string>{"a.png"});
    Node* first = SceneFileReader::createNode("room.csb");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getName(), "first");
    // No look ahead comes before this build, so it must work whether or not the first build used
    // up the kept parse.
    ASSERT_NE(SceneFileReader::createNode("room.csb"), nullptr) << "built again without a look ahead";

    EXPECT_EQ(SceneFileReader::pictureNames("room.csb"), std::vector<std::string>{"a.png"});
    // The file changes after it was looked through. Building from the kept parse without comparing
    // it with the file would give "first" again.
    writeAsset("room.csb", room("second", "b.png"));
    Node* second = SceneFileReader::createNode("room.csb");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getName(), "second");

    // The pictures named above do not exist, so building those sprites may have logged; only lines
    // from here on are to be counted.
    _logs.clear();
    // Both texts are valid JSON but not scene files, one for its root and one for its child, so
    // they pass the parser and fail on shape.
    for (const char* text : {R"({"root":5})", R"({"root":{"children":[5]}})"}) {
        writeAsset("room.csb", room("third", "c.png"));
        SceneFileReader::pictureNames("room.csb");
        writeAsset("room.csb", text);
        // Looks through the bad text as well, after the good one. Neither the older good tree nor
        // anything kept from this call may lead to a node.
        SceneFileReader::pictureNames("room.csb");
        EXPECT_EQ(SceneFileReader::createNode("room.csb"), nullptr) << text;
    }
    // Two texts give two lines: looking through a bad file and then failing to build it must log
    // it once, not twice.
    EXPECT_EQ(countLogs("malformed scene file room.csb"), 2u);
}

} // namespace
