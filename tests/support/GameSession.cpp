/*
 * Runs the game headless in this process and plays it the way a user would. launch builds a host
 * session on the recording back ends; after that, game time moves when a method advances frames,
 * and touches go straight to the director's dispatcher between those frames. place works out from
 * the running scene where the game stands, and enterRoom steers by it. The closing checks read the
 * node dump and the recorded audio calls, while the room history comes from the trace file, which
 * exists if launch was asked for one.
 */
#include "support/GameSession.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/scene/NodeDump.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "game/app/AnimeLayer.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/RoomTable.h"
#include "game/app/SelectScene.h"
#include "game/app/StartScene.h"
#include "game/mediator/ButtonMediator.h"
#include "game/services/GameSoundManager.h"
#include "game/app/PrintScreen.h"
#include "host/desktop/HostSession.h"

namespace support {
namespace {

// Counts the node itself too: a leaf gives 1, a scene with two leaves gives 3.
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
    // contains goes first because operator[] on a const object must not be asked for a missing
    // key. The types are settled here so that reading class and name as text further down cannot
    // throw.
    for (const char* key : kStrings)
        if (!node.contains(key) || !node[key].is_string()) return path + ": no text \"" + key + "\"";
    for (const char* key : kNumbers)
        if (!node.contains(key) || !node[key].is_number()) return path + ": no number \"" + key + "\"";
    if (!node.contains("visible") || !node["visible"].is_boolean()) return path + ": no \"visible\"";
    // A missing box becomes a null value, which then fails the array test like any other wrong
    // type.
    const auto& world = node.value("world", nlohmann::json());
    if (!world.is_array() || world.size() != 4) return path + ": no \"world\" box";
    for (const auto& v : world)
        if (!v.is_number()) return path + ": a \"world\" value that is not a number";
    if (!node.contains("children") || !node["children"].is_array()) return path + ": no \"children\"";
    // The path given to a child ends with its parent, so a message names the ancestors of the bad
    // node and not the node itself, whose own name may be what is missing. A bad child of a
    // nameless root of class Scene is reported under "/Scene()".
    const std::string here = path + "/" + node["class"].get<std::string>() + "(" + node["name"].get<std::string>() + ")";
    for (const auto& child : node["children"])
        if (std::string problem = nodeProblem(child, here); !problem.empty()) return problem;
    return {};
}

ve::Node* cardOf(GameScene* scene) {
    AnimeLayer* layer = scene ? scene->getInterludeLayer() : nullptr;
    return layer ? layer->getChildByTag(AnimeLayer::CARD_TAG) : nullptr;
}

} // namespace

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

GameSession::GameSession(std::filesystem::path dir) : _dir(std::move(dir)) {}

// Ends the run in the destructor's body, while `audio` and `host`, whose addresses the session was
// given, still exist.
GameSession::~GameSession() { end(); }

void GameSession::end() {
    _session.reset();
    _launched = _inBackground = false;
}

bool GameSession::launch(const std::string& size, std::uint32_t seed, bool trace) {
    // A second launch ends the first run before the next one installs itself.
    end();
    // -1 stands for "no room built yet", so isIn is false for real rooms until the observer below
    // has heard of one.
    _builtHouse = -1;
    _roomBuilds = 0;
    Options options;
    std::string error;
    // The options go through the same parser as a command line, so a malformed size or seed is
    // turned down there and fails the test before a session is made.
    std::vector<std::string> args = {"--headless", "--size", size, "--seed", std::to_string(seed)};
    if (trace) args.insert(args.end(), {"--trace", path("trace")});
    if (!assetFolder.empty()) args.insert(args.end(), {"--assets", assetFolder});
    if (!parseOptions(args, options, error)) {
        ADD_FAILURE() << "bad options: " << error;
        return false;
    }
    _session = std::make_unique<HostSession>(options);
    // The back ends go in before launch, so that calls made while the game starts are recorded as
    // well.
    _session->setAudioEngine(&audio);
    _session->setHostBridge(&host);
    _launched = _session->launch();
    if (!_launched) {
        ADD_FAILURE() << "the game did not start: " << _session->error();
        return false;
    }
    // The trace listens here too; both hear of every room.
    std::function<void(int)> traced = GameScene::roomBuiltObserver;
    // Takes a copy of the observer already in place and calls it first, since the slot holds just
    // one function and replacing it outright would cut the trace off from room events. The lambda
    // holds this object by address.
    GameScene::roomBuiltObserver = [this, traced](int house) {
        if (traced) traced(house);
        _builtHouse = house;
        ++_roomBuilds;
    };
    return true;
}

std::string GameSession::error() const { return _session ? _session->error() : "not launched"; }

double GameSession::now() const { return _session ? _session->time() : 0; }

ve::Size GameSession::window() const { return _session ? _session->windowSize() : ve::Size(); }

void GameSession::frames(int count) {
    if (!_session) return;
    for (int i = 0; i < count; ++i) _session->advance(FRAME);
}

void GameSession::runUntil(double t) {
    // Game time is a sum of frame steps and may land a hair below `t`; without the slack, a clock
    // at 0.49999999 would run one frame too many for t = 0.5. A time already passed runs no frame.
    if (!_session) return;
    while (_session->time() < t - 1e-6) _session->advance(FRAME);
}

bool GameSession::waitUntil(const std::function<bool()>& done, double limit, const std::string& what) {
    const double end = now() + limit;
    // The condition is tested before the limit, so one that comes true on the last frame still
    // counts, and a limit of 0 tests it once. Without a session time stands still, so the wait
    // fails at once instead of looping for ever.
    while (!done()) {
        if (!_session || now() >= end - 1e-6) {
            ADD_FAILURE() << "still waiting for " << what << " after " << limit << " s of game time, " << describe();
            return false;
        }
        _session->advance(FRAME);
    }
    return true;
}

void GameSession::record(const std::string& event) const {
    // With VELMORA_RECORD_TOUCHES=DIR, each run writes its input as a touch script of the headless
    // contract into DIR (one file a test), so a play can be watched again in a window or screenshotted.
    const char* folder = std::getenv("VELMORA_RECORD_TOUCHES");
    if (!folder || !*folder) return;
    // Opened for appending and closed again for each event, so the script is complete up to the
    // last event even when the game crashes on it.
    std::ofstream out(std::filesystem::path(folder) / (_dir.filename().string() + ".script"), std::ios::app);
    char time[32];
    std::snprintf(time, sizeof time, "%.7f", now());
    out << time << " " << event << "\n";
}

void GameSession::touch(ve::EventDispatcher::TouchPhase phase, int finger, const ve::Vec2& point) {
    ++_touchEvents;
    // Whatever is neither a begin nor a move is written as "up". The event is recorded before it
    // is dispatched, so a touch that brings the game down is the last line of the script.
    const char* name = phase == ve::EventDispatcher::TouchPhase::BEGAN ? "down"
                       : phase == ve::EventDispatcher::TouchPhase::MOVED ? "move"
                                                                          : "up";
    char where[64];
    std::snprintf(where, sizeof where, " %.3f %.3f %d", point.x, point.y, finger);
    record(name + std::string(where));
    ve::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, finger, point);
}

// The frame in between lets the game update once with the finger held. No frame runs after the
// lift, so the caller has to advance time before looking at the result.
void GameSession::press(const ve::Vec2& p) {
    down(p);
    frames(1);
    up(p);
}

void GameSession::tapNode(ve::Node* node) {
    if (!node) {
        ADD_FAILURE() << "no node to tap, " << describe();
        return;
    }
    tap(centreOf(node));
}

void GameSession::backKey() {
    record("key back");
    if (_session) _session->backKey();
}

void GameSession::background() {
    // A repeated call is ignored, so pauses and resumes alternate both in the game and in the
    // recorded script.
    if (_inBackground || !_session) return;
    _inBackground = true;
    record("pause");
    _session->enterBackground();
}

void GameSession::foreground() {
    if (!_inBackground || !_session) return;
    _inBackground = false;
    record("resume");
    _session->enterForeground();
}

ve::Scene* GameSession::runningScene() const { return ve::Director::getInstance()->getRunningScene(); }

// The layer that tells the scenes apart is the running scene's first child; place, game and the
// title look-ups all rely on that order.
std::string GameSession::runningLayerClass() const {
    ve::Scene* scene = runningScene();
    if (!scene || scene->getChildren().empty()) return {};
    return scene->getChildren().front()->getClassName();
}

GameScene* GameSession::game() const {
    ve::Scene* scene = runningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<GameScene*>(scene->getChildren().front());
}

ButtonMediator* GameSession::room() const {
    GameScene* scene = game();
    return scene ? dynamic_cast<ButtonMediator*>(scene->getChildByTag(GameScene::TAG_MEDIATOR)) : nullptr;
}

PrintScreen* GameSession::panel() const {
    ve::Scene* scene = runningScene();
    if (!scene) return nullptr;
    // The panel is looked for among the scene's direct children, beside the game layer and not
    // inside it.
    for (ve::Node* child : scene->getChildren())
        if (auto* panel = dynamic_cast<PrintScreen*>(child)) return panel;
    return nullptr;
}

ve::Node* GameSession::find(const std::string& name) const {
    ve::Scene* scene = runningScene();
    return scene ? scene->findDescendantByName(name) : nullptr;
}

Place GameSession::place() const {
    const std::string layer = runningLayerClass();
    if (layer == "LogoMediator") return Place::LOGO;
    if (layer == "StartScene") return Place::TITLE;
    GameScene* scene = game();
    if (!scene) return Place::OTHER;
    // The built room does not tell whether something covers it, so the panel and the card are
    // tested first; with both up the answer is PANEL.
    if (panel()) return Place::PANEL;
    if (scene->getChildByTag(GameScene::TAG_INTERLUDE)) return Place::CARD;
    return _builtHouse == int(Room::Selection) ? Place::SELECTION : Place::ROOM;
}

bool GameSession::isIn(int house) const {
    const Place here = place();
    return _builtHouse == house && (here == Place::ROOM || here == Place::SELECTION);
}

std::string GameSession::describe() const {
    GameScene* scene = game();
    std::string text = "at " + std::to_string(now()) + " s, " + placeName(place()) + ", running '" +
                       runningLayerClass() + "'";
    // The first number is what the observer last heard, the second what the game holds now, so a
    // message shows when the two disagree.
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

ve::Rect GameSession::worldBox(const ve::Node* node) {
    const ve::Size size = node->getContentSize();
    return node->getNodeToWorldTransform().apply(ve::Rect(0, 0, size.width, size.height));
}

// A node's own position is relative to its parent and depends on its anchor, so the point to touch
// is taken from the box in window coordinates.
ve::Vec2 GameSession::centreOf(const ve::Node* node) {
    const ve::Rect box = worldBox(node);
    return ve::Vec2(box.getMidX(), box.getMidY());
}

// A hidden ancestor hides the node whatever its own flag says. A null node counts as shown, as the
// loop body never runs.
bool GameSession::isShown(const ve::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

void GameSession::launchToSelection(const std::string& size) {
    // Here and in the helpers below, a failed ASSERT leaves just the helper; the test itself runs
    // on unless it checks HasFatalFailure.
    if (!launch(size)) return;
    runUntil(BUTTON_READY + 0.1);
    ASSERT_EQ(runningLayerClass(), "StartScene");
    auto* title = dynamic_cast<StartScene*>(runningScene()->getChildren().front());
    ASSERT_NE(title, nullptr);
    tapNode(title->getStartButton());
    runFor(1.5);
    ASSERT_EQ(runningLayerClass(), "GameScene");
    ASSERT_EQ(GameScene::_houseIndex, 4);
}

void GameSession::chooseArea(int area) {
    ButtonMediator* selection = room();
    ASSERT_NE(selection, nullptr) << describe();
    // The areas are the children of the selection's scene file, its reader UI node.
    ve::Node* root = selection->getReaderUINode();
    ASSERT_NE(root, nullptr);
    // A negative area turns into a huge unsigned number, so this one check covers both ends of the
    // range.
    ASSERT_LT(std::size_t(area), root->getChildren().size());
    tapNode(root->getChildren()[std::size_t(area)]);
    runFor(0.3);
}

void GameSession::closeCard() {
    ASSERT_NE(find(AnimeLayer::CLOSE_BUTTON), nullptr) << describe();
    // The card must have dropped into place before its button is where it is drawn at rest.
    runFor(0.5);
    tapNode(find(AnimeLayer::CLOSE_BUTTON));
    runFor(1.0);
    ASSERT_EQ(game()->getChildByTag(GameScene::TAG_INTERLUDE), nullptr) << describe();
}

void GameSession::openMenu() {
    ASSERT_NE(MenuLayer::XMenuSprite, nullptr) << describe();
    tapNode(MenuLayer::XMenuSprite);
    runFor(1.1);
}

bool GameSession::enterRoom(int house) {
    // Looks afresh at each step and makes one move towards the room. From the title to a room that
    // is the start button, the area on the selection, the card's close button, then true; from a
    // wrong room the back key comes first. The step count keeps a stuck game from hanging the
    // test: a logo that never leaves is given up after 80 * 0.25 = 20 s.
    for (int step = 0; step < 80; ++step) {
        switch (place()) {
        case Place::LOGO:
        case Place::OTHER: seconds(0.25); break;
        case Place::TITLE: {
            auto* title = dynamic_cast<StartScene*>(runningScene()->getChildren().front());
            ve::Sprite* button = title ? title->getStartButton() : nullptr;
            // While the button is still animating or scaled to nothing, a press at its present
            // centre could miss, so the step waits and looks again.
            if (button && button->getNumberOfRunningActions() == 0 && button->getScale() > 0) {
                press(centreOf(button));
                seconds(1.5);
            } else {
                seconds(0.25);
            }
            break;
        }
        case Place::PANEL:
            press(centreOf(panel()->getCloseButton()));
            frames(2);
            break;
        case Place::CARD: {
            ve::Node* card = cardOf(game());
            ve::Node* close = card ? card->getChildByName(AnimeLayer::CLOSE_BUTTON) : nullptr;
            // The card and its button can move separately, so both must be at rest before the
            // button's centre is worth pressing.
            if (card && close && card->getNumberOfRunningActions() == 0 && close->getNumberOfRunningActions() == 0) {
                press(centreOf(close));
                seconds(1.0);
            } else {
                seconds(0.2);
            }
            break;
        }
        case Place::SELECTION: {
            if (house == int(Room::Selection)) return true;
            ve::Node* areas = room() ? room()->getReaderUINode() : nullptr;
            int area = -1;
            // Searches the area-to-room mapping backwards, from room to area. A room that no area
            // leads to ends the search with false at once, instead of using up the remaining
            // steps.
            for (int i = 0; i < 5; ++i)
                if (SelectScene::roomOfArea(i) == house) area = i;
            if (area < 0 || !areas || std::size_t(area) >= areas->getChildren().size()) return false;
            press(centreOf(areas->getChildren()[std::size_t(area)]));
            seconds(0.35);
            break;
        }
        case Place::ROOM:
            if (isIn(house)) return true;
            backKey();
            seconds(0.35);
            break;
        }
    }
    return false;
}

std::vector<nlohmann::json> GameSession::trace() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path("trace"));
    std::string line;
    while (std::getline(in, line)) {
        // Parses without exceptions: a line cut short, as the last one may be while the game is
        // still writing, is skipped. With no trace file the result is empty.
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        if (!parsed.is_discarded()) lines.push_back(parsed);
    }
    return lines;
}

std::vector<nlohmann::json> GameSession::events(const std::string& ev, const std::string& field,
                                                const std::string& value) const {
    std::vector<nlohmann::json> out;
    // An empty `field` matches on the event name alone. The field is read as text, and value
    // throws when it holds another type, so a number such as `house` cannot be matched here;
    // roomsBuilt reads it itself.
    for (const auto& line : trace())
        if (line.value("ev", "") == ev && (field.empty() || line.value(field, "") == value)) out.push_back(line);
    return out;
}

std::vector<int> GameSession::roomsBuilt() const {
    std::vector<int> houses;
    for (const auto& line : events("room")) houses.push_back(line["house"].get<int>());
    return houses;
}

std::vector<int> GameSession::roomsBuiltSince(std::size_t count) const {
    std::vector<int> houses = roomsBuilt();
    // With rooms 4, 2, 6 built, a count of 1 leaves 2 and 6. The count is capped at the list's
    // length, so 5 gives an empty list and not an erase past the end.
    houses.erase(houses.begin(), houses.begin() + std::ptrdiff_t(std::min(count, houses.size())));
    return houses;
}

int GameSession::effectCount(const std::string& file) const {
    int n = 0;
    for (const auto& call : audio.calls())
        if (call.op == "playEffect" && call.file == file) ++n;
    return n;
}

std::string GameSession::dumpProblem() const {
    ve::Scene* scene = runningScene();
    if (!scene) return "no running scene";
    const ve::Size win = window();
    // Goes through the written text and back, so the check covers the JSON a tool would read and
    // not just the node tree.
    const std::string text = ve::NodeDump::dumpToJson(scene, now(), win.width, win.height);
    const auto dump = nlohmann::json::parse(text, nullptr, false);
    if (dump.is_discarded()) return "the dump is not JSON";
    if (!dump.contains("t") || !dump.contains("window") || !dump.contains("root")) return "the dump lacks t, window or root";
    return nodeProblem(dump["root"], "");
}

std::string GameSession::audioProblem() const {
    // The calls are walked in the order they were made, so stopping an id before the call that
    // started it is a problem even if that id is played later.
    std::set<unsigned> started;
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
    // The two lists are parallel, and names[i] below is read by an index checked against ids
    // alone.
    if (ids.size() != names.size()) return "the sound manager tracks loop ids and names of different counts";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (!started.count(ids[i])) return "the tracked loop \"" + names[i] + "\" was never started";
        // A paused loop passes, since the manager may still resume it; one that has stopped should
        // have left the list.
        if (audio.effectState(ids[i]) == ve::RecordingAudioEngine::EffectState::STOPPED)
            return "the tracked loop \"" + names[i] + "\" is no longer playing";
    }
    return {};
}

Census GameSession::census() const {
    Census c;
    ve::Director* director = ve::Director::getInstance();
    // Without a running scene the node count stays 0, while the other three counts are still
    // taken.
    if (ve::Scene* scene = runningScene()) c.nodes = countNodes(scene);
    c.listeners = director->getEventDispatcher()->listenerCount();
    c.actions = director->getActionManager()->getNumberOfRunningActions();
    c.textures = ve::TextureCache::getInstance().count();
    return c;
}

} // namespace support
