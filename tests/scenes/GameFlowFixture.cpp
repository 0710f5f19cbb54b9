#include "GameFlowFixture.h"

#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/GameReset.h"
#include "game/app/StartScene.h"
#include "game/services/GameData.h"
#include "game/services/GameEffectLayer.h"

namespace scenes {

// The tray is built before the base class enters, so ButtonMediator::onEnter already finds the
// reader UI node set.
void ProbeRoom::onEnter() {
    onRun();
    ButtonMediator::onEnter();
}

// May be called repeatedly: each call counts in runs and puts the picture back if the texture
// cache has lost it, but the tray nodes are built once, with tray itself as the mark. The texture
// comes first because the sprite is created from its cache key.
void ProbeRoom::onRun() {
    ++runs;
    const std::string picture = "probe_tray.png";
    if (!ve::TextureCache::getInstance().getTextureForKey(picture)) {
        ve::Image image;
        image.initWithColor(int(TRAY_SIDE), int(TRAY_SIDE), TRAY_RGB[0], TRAY_RGB[1], TRAY_RGB[2], 255);
        ve::TextureCache::getInstance().addImage(&image, picture);
    }
    if (tray) return;
    // A one-page tray as the rooms' tray scene files have it: reader UI node, "page", the page, a tool.
    ve::Node* ui = ve::Node::create();
    ve::Node* pages = ve::Node::create();
    pages->setName("page");
    ve::Node* page = ve::Node::create();
    ve::Sprite* sprite = ve::Sprite::create(picture);
    sprite->setName("probe_tool");
    sprite->setPosition(TRAY_X, TRAY_Y);
    page->addChild(sprite);
    pages->addChild(page);
    ui->addChild(pages);
    addChild(ui);
    setReaderUINode(ui);
    tray = ui;
}

// Counts before asking the base class, so a touch that the base turns down is still counted as
// offered.
bool ProbeRoom::onTouchBegan(ve::Touch* touch, ve::Event* event) {
    ++touchesOffered;
    return ButtonMediator::onTouchBegan(touch, event);
}

void GameFlowTest::SetUp() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Names of parameterised tests contain slashes, which would otherwise turn into nested
    // folders.
    for (char& c : name)
        if (c == '/') c = '_';
    // The process id keeps test processes running side by side out of each other's folders, and
    // the test name separates tests within one process.
    _dir = std::filesystem::temp_directory_path() / ("velmora_scenes_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    ve::log::setStderrEnabled(false);
    // The run's class-wide state, as a fresh process has it.
    ve::Director::getInstance()->reset();
    GameReset::resetAll();
}

void GameFlowTest::TearDown() {
    // The session goes first, while the director and the folder holding its trace still exist.
    _session.reset();
    ve::Director::getInstance()->reset();
    GameReset::resetAll();
    ve::log::setStderrEnabled(true);
    std::filesystem::remove_all(_dir);
}

void GameFlowTest::launch(const std::string& size) {
    Options options;
    std::string error;
    // The fixed seed gives each launch the same random sequence to start from.
    std::vector<std::string> args = {"--headless", "--size", size, "--seed", "7", "--trace", path("trace")};
    if (!assetFolder.empty()) args.insert(args.end(), {"--assets", assetFolder});
    ASSERT_TRUE(parseOptions(args, options, error)) << error;
    _session = std::make_unique<HostSession>(options);
    _session->setAudioEngine(&audio);
    _session->setHostBridge(&host);
    ASSERT_TRUE(_session->launch()) << _session->error();
}

// Advances in whole frames, so the clock may end up to a frame past t; a t already reached runs
// nothing. The small tolerance stops a clock that is short of t only by rounding from running one
// frame too many.
void GameFlowTest::runUntil(double t) {
    while (_session->time() < t - 1e-6) _session->advance(FRAME);
}

void GameFlowTest::down(const ve::Vec2& p) { _session->touch(ve::EventDispatcher::TouchPhase::BEGAN, p); }
void GameFlowTest::up(const ve::Vec2& p) { _session->touch(ve::EventDispatcher::TouchPhase::ENDED, p); }
void GameFlowTest::cancel(const ve::Vec2& p) { _session->touch(ve::EventDispatcher::TouchPhase::CANCELLED, p); }

// Half the content size is a point in the node's own space, so converting it takes in the position
// and scale of the node and its parents at this moment. A moving node must therefore come to rest
// before it is tapped.
ve::Vec2 GameFlowTest::centreOf(ve::Node* node) {
    const ve::Size size = node->getContentSize();
    return node->convertToWorldSpace(ve::Vec2(size.width / 2, size.height / 2));
}

void GameFlowTest::tapNode(ve::Node* node) {
    ASSERT_NE(node, nullptr);
    tap(centreOf(node));
}

ve::Scene* GameFlowTest::runningScene() const { return ve::Director::getInstance()->getRunningScene(); }

// Takes the scene's first child as its layer. Without a scene or child the name is empty, so a
// comparison fails with a readable message instead of crashing.
std::string GameFlowTest::runningLayerClass() const {
    ve::Scene* scene = runningScene();
    if (!scene || scene->getChildren().empty()) return {};
    return scene->getChildren().front()->getClassName();
}

// Also null when the first child is another layer, such as the title.
GameScene* GameFlowTest::game() const {
    ve::Scene* scene = runningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<GameScene*>(scene->getChildren().front());
}

ve::Node* GameFlowTest::find(const std::string& name) const {
    ve::Scene* scene = runningScene();
    return scene ? scene->findDescendantByName(name) : nullptr;
}

void GameFlowTest::launchToSelection(const std::string& size) {
    launch(size);
    // Absolute session time: 4.1 + 0.1 runs the clock to 4.2 s, just after the button is fully
    // grown.
    runUntil(BUTTON_READY + 0.1);
    ASSERT_EQ(runningLayerClass(), "StartScene");
    auto* title = dynamic_cast<StartScene*>(runningScene()->getChildren().front());
    ASSERT_NE(title, nullptr);
    tapNode(title->getStartButton());
    runFor(1.5);
    ASSERT_EQ(runningLayerClass(), "GameScene");
    // The selection counts as a house too, with index 4.
    ASSERT_EQ(GameScene::_houseIndex, 4);
}

void GameFlowTest::chooseArea(int area) {
    GameScene* scene = game();
    ASSERT_NE(scene, nullptr);
    auto* selection = dynamic_cast<ButtonMediator*>(scene->getChildByTag(GameScene::TAG_MEDIATOR));
    ASSERT_NE(selection, nullptr);
    // The areas are the children of the selection's scene file, its reader UI node.
    ve::Node* root = selection->getReaderUINode();
    ASSERT_NE(root, nullptr);
    // The cast also catches a negative area: -1 becomes the largest size_t and fails the check.
    ASSERT_LT(std::size_t(area), root->getChildren().size());
    tapNode(root->getChildren()[std::size_t(area)]);
    runFor(0.3);
}

void GameFlowTest::closeCard() {
    ASSERT_NE(find("chahao_chahua_velmora"), nullptr);
    // The card must have dropped into place before its button is where it is drawn at rest.
    runFor(0.5);
    tapNode(find("chahao_chahua_velmora"));
    runFor(1.0);
    ASSERT_EQ(game()->getChildByTag(GameScene::TAG_INTERLUDE), nullptr);
}

void GameFlowTest::openMenu() {
    ASSERT_NE(MenuLayer::XMenuSprite, nullptr);
    tapNode(MenuLayer::XMenuSprite);
    runFor(1.1);
}

// Reads the whole file again on each call, so the answer is a snapshot. Parsing without exceptions
// lets a blank or half-written line be skipped.
std::vector<nlohmann::json> GameFlowTest::trace() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path("trace"));
    std::string line;
    while (std::getline(in, line)) {
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        if (!parsed.is_discarded()) lines.push_back(parsed);
    }
    return lines;
}

// An empty field matches on the event name alone. Otherwise the field must hold text, since
// value() with a string default throws on a number; a missing field counts as empty text.
std::vector<nlohmann::json> GameFlowTest::events(const std::string& ev, const std::string& field,
                                                 const std::string& value) const {
    std::vector<nlohmann::json> out;
    for (const auto& line : trace())
        if (line.value("ev", "") == ev && (field.empty() || line.value(field, "") == value)) out.push_back(line);
    return out;
}

std::vector<int> GameFlowTest::roomsBuilt() const {
    std::vector<int> houses;
    // Relies on each room event carrying a numeric house, as indexing a const object by a missing
    // key is not checked.
    for (const auto& line : events("room")) houses.push_back(line["house"].get<int>());
    return houses;
}

// Counts from the recorder, which belongs to the fixture and not the session, so the calls of an
// earlier launch in the same test are included.
int GameFlowTest::effectCount(const std::string& file) const {
    int n = 0;
    for (const auto& call : audio.calls())
        if (call.op == "playEffect" && call.file == file) ++n;
    return n;
}

} // namespace scenes
