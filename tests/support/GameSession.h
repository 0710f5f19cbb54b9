// One headless run of the whole game inside a test program, for the scene tests, the rooms' scenario tests
// and the random-touch runs: the real game on the built asset pack through a host session, with recording
// audio and host back ends and a trace file, frames of exactly 1/60 s, touches by finger through the
// engine's dispatcher, the back key and trips to the background, a view of where the game is (logo, title,
// selection, card, room, photo panel), walks from wherever the game is into any room past its card, and
// waits with a bound that fail the test with where the game was instead of spinning.
//
//     support::GameSession game(folder);
//     game.launch();
//     ASSERT_TRUE(game.enterRoom(6));          // title, selection, card closed: the fox room takes touches
//     game.tapNode(game.find("some_tool"));
//     ASSERT_TRUE(game.waitUntil([&] { return ...; }, 2.0, "the tool to fly home"));
//
// Deliberately absent: the class-wide reset between runs (GameTest calls GameReset around every test),
// random choices (RandomPlayer) and what any room should do with a touch.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Geometry.h"
#include "engine/host/RecordingHostBridge.h"
#include "engine/input/EventDispatcher.h"

namespace ve {
class Node;
class Scene;
}
class ButtonMediator;
class GameScene;
class HostSession;
class PrintScreen;

namespace support {

enum class Place { LOGO, TITLE, SELECTION, CARD, ROOM, PANEL, OTHER };
const char* placeName(Place place);

// What the running game holds at one moment, for comparing room entries.
struct Census {
    std::size_t nodes = 0;
    std::size_t listeners = 0;
    std::size_t actions = 0;
    std::size_t textures = 0;
};

class GameSession {
public:
    // A run that keeps its files (the trace, exported pictures) in `dir`, which must exist.
    explicit GameSession(std::filesystem::path dir);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Set up before launch: the back ends the game runs on, and a folder searched before the built pack.
    ve::RecordingAudioEngine audio;
    ve::RecordingHostBridge host;
    std::string assetFolder;

    // Starts the game in a window of `size` ("WxH") with its random engine seeded by `seed`; the trace
    // goes to path("trace") unless `trace` is false. False (and a test failure) when it cannot start.
    bool launch(const std::string& size = "768x1024", std::uint32_t seed = 7, bool trace = true);
    // Ends the run: the host session goes, and with it the scene tree and the installed back ends.
    void end();
    bool launched() const { return _launched; }
    std::string error() const;
    std::string path(const std::string& name) const { return (_dir / name).string(); }

    // The clock: frames of exactly 1/60 s.
    static constexpr float FRAME = 1.0f / 60;
    void frames(int count);
    // Whole frames, rounded.
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    // Frames until the game's clock has reached t.
    void runUntil(double t);
    void runFor(double s) { runUntil(now() + s); }
    double now() const;
    ve::Size window() const;
    // Steps frames until `done` answers true, for at most `limit` seconds of game time. When it never
    // does: false, and a test failure naming `what` and where the game was.
    bool waitUntil(const std::function<bool()>& done, double limit, const std::string& what);

    // Touches through the engine's dispatcher, by finger (0 unless said); `tap` is down and up in the
    // same frame, `press` puts one frame between them.
    void touch(ve::EventDispatcher::TouchPhase phase, int finger, const ve::Vec2& point);
    void down(const ve::Vec2& p) { down(0, p); }
    void move(const ve::Vec2& p) { move(0, p); }
    void up(const ve::Vec2& p) { up(0, p); }
    void cancel(const ve::Vec2& p) { touch(ve::EventDispatcher::TouchPhase::CANCELLED, 0, p); }
    void down(int finger, const ve::Vec2& p) { touch(ve::EventDispatcher::TouchPhase::BEGAN, finger, p); }
    void move(int finger, const ve::Vec2& p) { touch(ve::EventDispatcher::TouchPhase::MOVED, finger, p); }
    void up(int finger, const ve::Vec2& p) { touch(ve::EventDispatcher::TouchPhase::ENDED, finger, p); }
    void tap(const ve::Vec2& p) { down(p), up(p); }
    // Touch events (begins, moves, ends, cancels) sent so far, for the random runs' counts.
    std::uint64_t touchEvents() const { return _touchEvents; }
    void press(const ve::Vec2& p);
    // Taps the centre of a node's content box as drawn; a test failure for none.
    void tapNode(ve::Node* node);
    // The device's back key, pressed and released.
    void backKey();
    // The application leaves the foreground (fingers on the glass are lost) and comes back.
    void background();
    void foreground();
    bool inBackground() const { return _inBackground; }

    // Where the game is.
    Place place() const;
    ve::Scene* runningScene() const;
    // The class of the running scene's first layer ("LogoMediator", "StartScene", "GameScene").
    std::string runningLayerClass() const;
    GameScene* game() const;
    // The room mediator (tag 1111) of the game scene, or none.
    ButtonMediator* room() const;
    PrintScreen* panel() const;
    // First node of that name anywhere in the running scene, or none.
    ve::Node* find(const std::string& name) const;
    // The room the game scene built last (4 for the selection), or -1 before the first; and how many
    // room builds there were.
    int builtHouse() const { return _builtHouse; }
    int roomBuildCount() const { return _roomBuilds; }
    // The room (or the selection, 4) is built and shown with no card or panel over it.
    bool isIn(int house) const;
    // One line on where the game is, for failure messages.
    std::string describe() const;

    // Node geometry in window points.
    static ve::Rect worldBox(const ve::Node* node);
    static ve::Vec2 centreOf(const ve::Node* node);
    // Drawn: it and every ancestor visible.
    static bool isShown(const ve::Node* node);

    // The usual ways through the game, each a test failure when the game does not follow.
    // Launch, wait for the start button to be fully grown, press it and wait for the selection.
    void launchToSelection(const std::string& size = "768x1024");
    // Taps the selection's area (0 dress-up, 1 queen's salon, 2 doctor, 3 instruments, 4 fox) and waits
    // until the room is built.
    void chooseArea(int area);
    // Taps the interlude card's close button once it has dropped in, and waits until the card has gone.
    void closeCard();
    // Opens the menu with its toggle and waits for the buttons to fan out.
    void openMenu();
    // Walks from wherever the game is into the room (4: the selection) with real touches: the title's
    // button, the back key out of another room, the selection's area, the card's close button (so the
    // room's after-card cue has run). False when the room is not reached within 80 steps.
    bool enterRoom(int house);

    // The trace so far (launched with a trace).
    std::vector<nlohmann::json> trace() const;
    std::vector<nlohmann::json> events(const std::string& ev, const std::string& field = {},
                                       const std::string& value = {}) const;
    // The houses of the trace's room events, in order.
    std::vector<int> roomsBuilt() const;
    // The houses of the room events after the first `count`: whether (and which) rooms were built anew
    // since, which holds in every build where comparing a room's address with an earlier one's does not
    // (the normal allocator hands a new room the freed address of the old).
    std::vector<int> roomsBuiltSince(std::size_t count) const;
    int effectCount(const std::string& file) const;

    // The checks every run can end with. Empty when the running scene's dump parses and every node in
    // it has the fields tools read.
    std::string dumpProblem() const;
    // Empty when every effect the game stopped, paused or resumed by id was one it had started, and
    // every loop the sound manager still tracks is one the audio engine has playing or paused.
    std::string audioProblem() const;
    Census census() const;

    // The start button is fully grown 0.1 + 1.5 + 1 s after the title appears at 1.5 s.
    static constexpr double BUTTON_READY = 4.1;

private:
    void record(const std::string& event) const;
    std::filesystem::path _dir;
    std::unique_ptr<HostSession> _session;
    bool _launched = false;
    bool _inBackground = false;
    int _builtHouse = -1;
    int _roomBuilds = 0;
    std::uint64_t _touchEvents = 0;
};

} // namespace support
