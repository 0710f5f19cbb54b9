/*
 * Runs the game in a headless host session, advances it in fixed frames, sends touches straight to
 * the director's dispatcher and reads the state back from the running scene. The game's place is
 * worked out from the scene's children together with the room number last reported through a
 * static observer, so one session at a time can be followed. The checks return the first problem
 * they meet as text. Stepping and dumping use the session without a null test, so a caller must
 * see launched() return true first.
 */
#include "soak/SoakSession.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/director/Director.h"
#include "engine/io/NodeDump.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "game/app/GameScene.h"
#include "game/app/RoomTable.h"
#include "game/app/MenuLayer.h"
#include "game/services/GameSoundManager.h"
#include "game/services/PrintScreen.h"

namespace soak {
namespace {

constexpr const char* kString = "()Ljava/lang/String;";

// Counts the node itself as well, so a scene with two childless children gives 3.
std::size_t countNodes(const ve::Node* node) {
    std::size_t n = 1;
    for (const ve::Node* child : node->getChildren()) n += countNodes(child);
    return n;
}

// The first problem in a dumped node and its children, with the path to it; empty when sound.
std::string nodeProblem(const nlohmann::json& node, const std::string& path) {
    if (!node.is_object()) return path + ": not an object";
    static const char* const kStrings[] = {"class", "name", "picture", "userData"};
    static const char* const kNumbers[] = {"tag", "z", "x", "y", "anchorX", "anchorY", "w", "h",
                                           "sx", "sy", "rotation", "opacity", "actions"};
    // Presence is tested before the lookup, because reading a missing key of a const JSON object
    // is undefined.
    for (const char* key : kStrings)
        if (!node.contains(key) || !node[key].is_string()) return path + ": no text \"" + key + "\"";
    for (const char* key : kNumbers)
        if (!node.contains(key) || !node[key].is_number()) return path + ": no number \"" + key + "\"";
    if (!node.contains("visible") || !node["visible"].is_boolean()) return path + ": no \"visible\"";
    // A missing "world" becomes a null value here and then fails the array test below.
    const auto& world = node.value("world", nlohmann::json());
    if (!world.is_array() || world.size() != 4) return path + ": no \"world\" box";
    for (const auto& v : world)
        if (!v.is_number()) return path + ": a \"world\" value that is not a number";
    if (!node.contains("children") || !node["children"].is_array()) return path + ": no \"children\"";
    // The path is extended only now that class and name are known to be strings. A child named
    // "menu" of class Layer adds "/Layer(menu)" to it.
    const std::string here = path + "/" + node["class"].get<std::string>() + "(" + node["name"].get<std::string>() + ")";
    for (const auto& child : node["children"])
        if (std::string problem = nodeProblem(child, here); !problem.empty()) return problem;
    return {};
}

} // namespace

// OTHER, and a value outside the enum, both reach the final return.
const char* placeName(Place place) {
    switch (place) {
    case Place::LOGO: return "logo";
    case Place::TITLE: return "title";
    case Place::SELECTION: return "selection";
    case Place::CARD: return "card";
    case Place::ROOM: return "room";
    case Place::PANEL: return "photo panel";
    case Place::OTHER: break;
    }
    return "other";
}

// If the options do not parse, the constructor returns with no session: launched() stays false and
// error() answers "bad options".
SoakSession::SoakSession(std::uint32_t seed, const std::string& size, const std::filesystem::path& dir) : _dir(dir) {
    // A host that has every method the game calls, so the export path writes its picture too.
    host.addMethod("getSDPictures", kString, (dir / "photo.png").string());
    host.addMethod("savePrintScreen", "()V");
    host.addMethod("sendEmailPrintScreen", "()V");
    Options options;
    std::string error;
    if (!parseOptions({"--headless", "--size", size, "--seed", std::to_string(seed)}, options, error)) return;
    _session = std::make_unique<HostSession>(options);
    // Both recorders are attached before the launch, so that what the game plays or calls while
    // starting is recorded too.
    _session->setAudioEngine(&audio);
    _session->setHostBridge(&host);
    _launched = _session->launch();
    // The observer holds this object's address, which is why the destructor clears it. It is set
    // after the launch, so the two fields reflect only rooms built from then on.
    GameScene::roomBuiltObserver = [this](int house) {
        _builtHouse = house;
        ++_roomsBuilt;
    };
}

SoakSession::~SoakSession() {
    // The session ends first, while the recorders it was given still exist; then the static hook
    // is cleared, or it would keep pointing at a destroyed object.
    _session.reset();
    GameScene::roomBuiltObserver = nullptr;
}

void SoakSession::frames(int count) {
    for (int i = 0; i < count; ++i) _session->advance(FRAME);
}

void SoakSession::touch(ve::EventDispatcher::TouchPhase phase, int finger, const ve::Vec2& point) {
    // Nothing here checks that a finger's down, moves and up come in order; the caller has to keep
    // that.
    ve::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, finger, point);
}

// The frame in between lets the game update once with the finger down. No frame follows the
// release, so a caller must advance the session to see later effects.
void SoakSession::tap(const ve::Vec2& p) {
    down(0, p);
    frames(1);
    up(0, p);
}

void SoakSession::background() {
    // A repeated call does nothing, so the session receives background and foreground strictly in
    // turn.
    if (_inBackground) return;
    _inBackground = true;
    _session->enterBackground();
}

void SoakSession::foreground() {
    if (!_inBackground) return;
    _inBackground = false;
    _session->enterForeground();
}

ve::Scene* SoakSession::runningScene() const { return ve::Director::getInstance()->getRunningScene(); }

std::string SoakSession::runningLayerClass() const {
    ve::Scene* scene = runningScene();
    if (!scene || scene->getChildren().empty()) return {};
    return scene->getChildren().front()->getClassName();
}

GameScene* SoakSession::game() const {
    ve::Scene* scene = runningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<GameScene*>(scene->getChildren().front());
}

PrintScreen* SoakSession::panel() const {
    ve::Scene* scene = runningScene();
    if (!scene) return nullptr;
    // The panel is a child of the scene beside the game layer, so all children are searched, not
    // just the first.
    for (ve::Node* child : scene->getChildren())
        if (auto* panel = dynamic_cast<PrintScreen*>(child)) return panel;
    return nullptr;
}

// The order of the tests decides what is reported when things overlap: a photo panel wins over a
// card, and a card wins over the room behind it. The built room number is consulted last, when the
// game layer has neither.
Place SoakSession::place() const {
    const std::string layer = runningLayerClass();
    if (layer == "LogoMediator") return Place::LOGO;
    if (layer == "StartScene") return Place::TITLE;
    GameScene* scene = game();
    if (!scene) return Place::OTHER;
    if (panel()) return Place::PANEL;
    if (scene->getChildByTag(GameScene::TAG_INTERLUDE)) return Place::CARD;
    return _builtHouse == int(Room::Selection) ? Place::SELECTION : Place::ROOM;
}

bool SoakSession::isIn(int house) const {
    const Place here = place();
    // The room number alone is not enough, since it keeps its last value after the game has
    // returned to the title.
    return _builtHouse == house && (here == Place::ROOM || here == Place::SELECTION);
}

ve::Rect SoakSession::worldBox(const ve::Node* node) {
    // Covers the node's own content size only; children reaching beyond it do not widen the box.
    const ve::Size size = node->getContentSize();
    return node->getNodeToWorldTransform().apply(ve::Rect(0, 0, size.width, size.height));
}

ve::Vec2 SoakSession::centreOf(const ve::Node* node) {
    const ve::Rect box = worldBox(node);
    return ve::Vec2(box.getMidX(), box.getMidY());
}

bool SoakSession::isShown(const ve::Node* node) {
    // Climbs from the node to the root and stops at the first hidden one. A null node counts as
    // shown.
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

std::string SoakSession::describe() const {
    GameScene* scene = game();
    std::string text = std::string("at ") + placeName(place()) + ", running '" + runningLayerClass() + "'";
    // Gives both the last room reported by the observer and the game's own index, so a message
    // reveals when they differ.
    text += ", built room " + std::to_string(_builtHouse) + ", room index " + std::to_string(GameScene::_houseIndex);
    if (scene) {
        text += scene->getMenuLayer() && scene->getMenuLayer()->isVisible() ? ", menu shown" : ", menu hidden";
        if (scene->getChildByTag(GameScene::TAG_INTERLUDE)) text += ", card";
    }
    if (panel()) text += ", photo panel";
    if (!ve::Director::getInstance()->isAnimating()) text += ", director stopped";
    if (_inBackground) text += ", in the background";
    return text;
}

Census SoakSession::census() const {
    Census c;
    ve::Director* director = ve::Director::getInstance();
    // With no running scene the node count stays 0, while the other counts are still read.
    if (ve::Scene* scene = runningScene()) c.nodes = countNodes(scene);
    c.listeners = director->getEventDispatcher()->listenerCount();
    c.actions = director->getActionManager()->getNumberOfRunningActions();
    c.textures = ve::TextureCache::getInstance().count();
    return c;
}

std::string SoakSession::dumpProblem() const {
    ve::Scene* scene = runningScene();
    if (!scene) return "no running scene";
    const ve::Size win = window();
    const std::string text = ve::NodeDump::dumpToJson(scene, now(), win.width, win.height);
    // Exceptions are turned off, so malformed text comes back as a discarded value and not as a
    // throw that would end the test.
    const auto dump = nlohmann::json::parse(text, nullptr, false);
    if (dump.is_discarded()) return "the dump is not JSON";
    if (!dump.contains("t") || !dump.contains("window") || !dump.contains("root")) return "the dump lacks t, window or root";
    return nodeProblem(dump["root"], "");
}

std::string SoakSession::audioProblem() const {
    std::set<unsigned> started;
    // Replays the recorded calls in order, so a stop counts as wrong even if the same id is
    // started later. Play 3, stop 3 passes; stop 4 without an earlier play 4 is reported.
    for (const auto& call : audio.calls()) {
        if (call.op == "playEffect") {
            started.insert(call.id);
        } else if ((call.op == "stopEffect" || call.op == "pauseEffect" || call.op == "resumeEffect") &&
                   !started.count(call.id)) {
            return call.op + " of effect " + std::to_string(call.id) + ", which was never started";
        }
    }
    GameSoundManager* sound = GameSoundManager::getInstance();
    const auto& ids = sound->getLoopEffectIds();
    const auto& names = sound->getLoopEffectNames();
    // The two lists are matched by index, so their sizes must agree before names[i] is read below.
    if (ids.size() != names.size()) return "the sound manager tracks loop ids and names of different counts";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (!started.count(ids[i])) return "the tracked loop \"" + names[i] + "\" was never started";
        // A paused loop passes; only a stopped one is reported.
        if (audio.effectState(ids[i]) == ve::RecordingAudioEngine::EffectState::STOPPED)
            return "the tracked loop \"" + names[i] + "\" is no longer playing";
    }
    return {};
}

} // namespace soak
