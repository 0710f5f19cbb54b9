// One headless run of the whole game for the random-touch runs: a host session in this process on the
// built asset pack, with recording audio and host back ends, fingers by id, the back key and the trip
// to the background, and a view of where the game is (logo, title, selection, card, room, photo panel)
// plus the few checks every run ends with. It knows nothing of random choices (RandomPlayer makes them).
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Geometry.h"
#include "engine/host/RecordingHostBridge.h"
#include "engine/input/EventDispatcher.h"
#include "host/desktop/HostSession.h"

namespace ve {
class Node;
class Scene;
}
class GameScene;
class PrintScreen;

namespace soak {

enum class Place { LOGO, TITLE, SELECTION, CARD, ROOM, PANEL, OTHER };
const char* placeName(Place place);

// What the running game holds at one moment, for comparing room entries.
struct Census {
    std::size_t nodes = 0;
    std::size_t listeners = 0;
    std::size_t actions = 0;
    std::size_t textures = 0;
};

class SoakSession {
public:
    // Launches the game in a window of `size` ("WxH"), seeding its random engine with `seed`.
    SoakSession(std::uint32_t seed, const std::string& size, const std::filesystem::path& dir);
    ~SoakSession();
    SoakSession(const SoakSession&) = delete;
    SoakSession& operator=(const SoakSession&) = delete;

    bool launched() const { return _launched; }
    std::string error() const { return _session ? _session->error() : "bad options"; }

    static constexpr float FRAME = 1.0f / 60;
    void frames(int count);
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    double now() const { return _session->time(); }
    ve::Size window() const { return _session->windowSize(); }

    void touch(ve::EventDispatcher::TouchPhase phase, int finger, const ve::Vec2& point);
    void down(int finger, const ve::Vec2& p) { touch(ve::EventDispatcher::TouchPhase::BEGAN, finger, p); }
    void move(int finger, const ve::Vec2& p) { touch(ve::EventDispatcher::TouchPhase::MOVED, finger, p); }
    void up(int finger, const ve::Vec2& p) { touch(ve::EventDispatcher::TouchPhase::ENDED, finger, p); }
    // Down, one frame, up.
    void tap(const ve::Vec2& p);
    void backKey() { _session->backKey(); }
    void background();
    void foreground();
    bool inBackground() const { return _inBackground; }

    Place place() const;
    ve::Scene* runningScene() const;
    std::string runningLayerClass() const;
    GameScene* game() const;
    PrintScreen* panel() const;
    // The room the game scene built last (4 for the selection), or -1 before the first.
    int builtHouse() const { return _builtHouse; }
    int roomsBuilt() const { return _roomsBuilt; }
    // The room (or the selection, 4) is built and shown with no card or panel over it.
    bool isIn(int house) const;
    // Where a node's content box is drawn, in window points.
    static ve::Rect worldBox(const ve::Node* node);
    static ve::Vec2 centreOf(const ve::Node* node);
    // Drawn: it and every ancestor visible.
    static bool isShown(const ve::Node* node);

    // One line on where the game is, for failure messages.
    std::string describe() const;

    Census census() const;
    // Empty when the running scene's dump parses and every node in it has the fields tools read.
    std::string dumpProblem() const;
    // Empty when every effect the game stopped, paused or resumed by id was one it had started, and
    // every loop the sound manager still tracks is one the audio engine has playing or paused.
    std::string audioProblem() const;

    ve::RecordingAudioEngine audio;
    ve::RecordingHostBridge host;

private:
    std::unique_ptr<HostSession> _session;
    std::filesystem::path _dir;
    bool _launched = false;
    bool _inBackground = false;
    int _builtHouse = -1;
    int _roomsBuilt = 0;
};

} // namespace soak
