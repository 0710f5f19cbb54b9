// The node dump: the documented members in their order, values in window points, children in
// drawing order, and each node's extra members.
#include <nlohmann/json.hpp>

#include "IoTest.h"
#include "engine/action/IntervalActions.h"
#include "engine/scene/NodeDump.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using json = nlohmann::ordered_json;

// The class name is expected in the dump as plain "Emitter", without the namespace around it.
class Emitter : public ve::Node {
public:
    // Members without enclosing braces, because the dump places them inside the node's own object.
    std::string getDumpExtraJson() const override { return R"("active":true,"particles":12)"; }
};

using NodeDumpTest = IoTest;

TEST_F(NodeDumpTest, DocumentAndNodeShape) {
    writePicture("pic.png", 20, 10);
    ve::Scene* scene = ve::Scene::create();
    ve::Director::getInstance()->runWithScene(scene);
    ve::Node* group = ve::Node::create();
    group->setName("group \"A\"");
    group->setPosition(100, 200);
    group->setScale(2);
    group->setContentSize(ve::Size(50, 40));
    group->setUserDataText("frame");
    scene->addChild(group, 1, 11);
    ve::Sprite* pic = ve::Sprite::create("pic.png");
    pic->setPosition(10, 0);
    pic->setRotation(90);
    pic->setOpacity(100);
    pic->setColor(ve::Color3B(1, 2, 3));
    group->addChild(pic, 5);
    // Built by hand because the inherited create() would make a plain Node, without the extra
    // members.
    auto* emitter = new Emitter();
    emitter->init();
    emitter->autorelease();
    group->addChild(emitter, -2);
    pic->runAction(ve::DelayTime::create(5));
    pic->runAction(ve::DelayTime::create(5));

    json doc = json::parse(ve::NodeDump::dumpToJson(scene, 2.5, 768, 1024));
    EXPECT_EQ(doc["t"], 2.5);
    EXPECT_EQ(doc["window"], json::parse(R"({"w":768,"h":1024})"));

    const json& g = doc["root"]["children"][0];
    // Key order can be compared only because json is the ordered variant here; the library's
    // default object type sorts its keys. A plain node lists "picture" and "actions" too, although
    // it has neither.
    std::vector<std::string> keys;
    for (auto& [key, value] : g.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"class", "name", "tag", "z", "visible", "x", "y", "anchorX", "anchorY",
                                              "w", "h", "sx", "sy", "rotation", "opacity", "color", "world",
                                              "picture", "userData", "actions", "children"}));
    EXPECT_EQ(g["class"], "Node");
    // The quotes come back only if the dump escapes them.
    EXPECT_EQ(g["name"], "group \"A\"");
    EXPECT_EQ(g["tag"], 11);
    EXPECT_EQ(g["z"], 1);
    EXPECT_EQ(g["userData"], "frame");
    // Left, bottom, right, top: the 50 × 40 group scaled by 2 is 100 × 80, so from (100, 200) it
    // reaches (200, 280).
    EXPECT_EQ(g["world"], json::parse("[100,200,200,280]"));

    ASSERT_EQ(g["children"].size(), 2u);
    const json& e = g["children"][0];  // z -2 before z 5
    EXPECT_EQ(e["class"], "Emitter");
    EXPECT_EQ(e["active"], true);
    EXPECT_EQ(e["particles"], 12);

    const json& p = g["children"][1];
    EXPECT_EQ(p["class"], "Sprite");
    EXPECT_EQ(p["picture"], "pic.png");
    EXPECT_EQ(p["w"], 20);
    EXPECT_EQ(p["h"], 10);
    EXPECT_EQ(p["anchorX"], 0.5);
    EXPECT_EQ(p["rotation"], 90);
    EXPECT_EQ(p["opacity"], 100);
    EXPECT_EQ(p["color"], json::parse("[1,2,3]"));
    EXPECT_EQ(p["actions"], 2);
    EXPECT_EQ(p["visible"], true);
    // A 20 × 10 box turned a quarter about its centre at (10, 0) inside a group scaled 2 at (100, 200).
    std::vector<float> world = p["world"].get<std::vector<float>>();
    // The centre is at (100 + 2 × 10, 200 + 2 × 0) = (120, 200). The quarter turn makes the box 10
    // × 20 and the group's scale makes it 20 × 40, so x runs from 110 to 130 and y from 180 to
    // 220.
    const float expected[] = {110, 180, 130, 220};
    // Compared with a tolerance because the rotation goes through rounded floating-point
    // arithmetic.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(world[i], expected[i], 1e-3) << i;
}

TEST_F(NodeDumpTest, NoRootIsNull) {
    // A dump without a scene is still a whole document that parses, with null in place of the
    // tree.
    EXPECT_EQ(json::parse(ve::NodeDump::dumpToJson(nullptr, 0, 1, 1))["root"], nullptr);
}

} // namespace
