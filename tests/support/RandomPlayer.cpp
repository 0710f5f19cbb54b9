/*
 * Plays random but plausible input against a running GameSession, one gesture per call. The
 * weighted `play()` draws a gesture and hands it to the overload that performs it; that one picks
 * points, sends touches, keys and trips to the background through the session, steps frames in
 * between, and logs a line of what it did. Targets come from the live scene tree, looked up afresh
 * for each gesture and turned into points before frames run, since a step may delete nodes. All
 * choices draw from the one generator seeded in the constructor, so an added or removed draw
 * changes everything that follows it.
 */
#include "support/RandomPlayer.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/app/AnimeLayer.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/StartScene.h"
#include "game/mediator/ButtonMediator.h"
#include "game/app/PrintScreen.h"
#include "support/GameSession.h"

namespace support {
namespace {

// How many gesture lines are kept; `note()` drops the oldest beyond this.
constexpr std::size_t kHistory = 24;

// A gesture and its share of the draw. The weights are relative, not percentages: they add up to
// 96, so TAP with 18 comes up in 18 of 96 draws.
struct Weighted {
    Gesture gesture;
    int weight;
};
// Mostly touches; leaving the room (back key, some menu presses) is rarer, so runs stay in their room.
constexpr Weighted kWeights[] = {
    {Gesture::TAP, 18},           {Gesture::HOLD, 10},          {Gesture::SHORT_DRAG, 12},
    {Gesture::LONG_DRAG, 12},     {Gesture::EDGE_DRAG, 6},      {Gesture::DOUBLE_TAP, 8},
    {Gesture::SECOND_FINGER, 7},  {Gesture::REUSED_FINGER, 2},  {Gesture::BACK_KEY, 2},
    {Gesture::MENU, 6},           {Gesture::PHOTO_PANEL, 2},    {Gesture::BACKGROUND_DRAG, 3},
    {Gesture::BACK_IN_DRAG, 1},        {Gesture::PAUSE, 1},          {Gesture::IDLE, 4},           {Gesture::STRAY, 2},
};

// The interlude card now on the scene, or null at whichever link is missing: no game scene, no
// interlude layer, or no card on it.
ve::Node* cardOf(GameScene* scene) {
    AnimeLayer* layer = scene ? scene->getInterludeLayer() : nullptr;
    return layer ? layer->getChildByTag(AnimeLayer::CARD_TAG) : nullptr;
}

// Gathers, parents first, the nodes that are drawn and have an area. A hidden node ends the walk
// for its whole subtree, since nothing below it is drawn either. A container of zero size is left
// out itself, but its children are still visited.
void collectShown(ve::Node* node, std::vector<ve::Node*>& out) {
    if (!node->isVisible()) return;
    const ve::Size size = node->getContentSize();
    if (size.width > 0 && size.height > 0) out.push_back(node);
    for (ve::Node* child : node->getChildren()) collectShown(child, out);
}

} // namespace

// The names are indexed by the enum's value, so they must stand in the order Gesture declares
// them. The assertion catches a missing or extra name, not two that are swapped. COUNT itself has
// no name and must not be passed.
const char* gestureName(Gesture gesture) {
    static const char* const kNames[] = {"tap",   "hold",        "short drag",  "long drag",      "edge drag",
                                         "double tap", "second finger", "reused finger", "back key", "menu",
                                         "photo panel", "background drag", "back in drag", "pause", "idle", "stray"};
    static_assert(std::size(kNames) == std::size_t(Gesture::COUNT));
    return kNames[int(gesture)];
}

// Rounds to whole points to keep log lines short: (383.6, 12.2) reads "(384,12)".
std::string describe(const ve::Vec2& p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.0f,%.0f)", p.x, p.y);
    return text;
}

// The session is held by reference and must outlive the player.
RandomPlayer::RandomPlayer(GameSession& session, std::uint32_t seed) : _session(session), _rng(seed) {}

// Stamps the line with the game's clock and remembers it. `play()` calls this last, so the time is
// when the gesture and its trailing frames were over, not when it began.
std::string RandomPlayer::note(const std::string& what) {
    char at[32];
    std::snprintf(at, sizeof at, "t=%.3f ", _session.now());
    std::string line = at + what;
    _history.push_back(line);
    if (_history.size() > kHistory) _history.pop_front();
    return line;
}

std::string RandomPlayer::history() const {
    std::string text;
    for (const std::string& line : _history) text += "  " + line + "\n";
    return text;
}

// `overhang` is the share of the window's size added on every side. With 0.05 and a window 768
// wide, x runs from -38.4 to 806.4, so some touches fall just outside the glass; 0 keeps them
// inside.
ve::Vec2 RandomPlayer::anyPoint(float overhang) {
    const ve::Size win = _session.window();
    return ve::Vec2(floatIn(-overhang * win.width, (1 + overhang) * win.width),
                    floatIn(-overhang * win.height, (1 + overhang) * win.height));
}

// A point anywhere in the node's box, not clipped to the window: a node partly off screen can
// yield a point off screen.
ve::Vec2 RandomPlayer::pointIn(const ve::Node* node) {
    const ve::Rect box = GameSession::worldBox(node);
    return ve::Vec2(box.getMinX() + floatIn(0, 1) * box.size.width, box.getMinY() + floatIn(0, 1) * box.size.height);
}

// Picks evenly by node, not by area, so a small tool is as likely as a full-screen backdrop. Null
// for a null root or when nothing under it is drawn.
ve::Node* RandomPlayer::randomShownNode(ve::Node* root) {
    if (!root) return nullptr;
    std::vector<ve::Node*> shown;
    collectShown(root, shown);
    if (shown.empty()) return nullptr;
    return shown[std::size_t(intIn(0, int(shown.size()) - 1))];
}

// Collects the buttons that exist at this moment from four places: the menu's static sprites, the
// card's close button, the photo panel, and the title. The menu sprites must be running, but
// visibility is not checked, so a hidden button's place can be touched too. Null when there is
// none.
ve::Node* RandomPlayer::randomButton() {
    std::vector<ve::Node*> buttons;
    for (ve::Sprite* b : {MenuLayer::XMenuSprite, MenuLayer::_XMenuSprite, MenuLayer::homeMenuSprite,
                          MenuLayer::soundMenuSprite, MenuLayer::refreshMenuSprite, MenuLayer::photoMenuSprite,
                          MenuLayer::starMenuSprite, MenuLayer::leftMenuSprite})
        if (b && b->isRunning()) buttons.push_back(b);
    if (ve::Node* card = cardOf(_session.game()))
        if (ve::Node* close = card->getChildByName(AnimeLayer::CLOSE_BUTTON)) buttons.push_back(close);
    if (PrintScreen* panel = _session.panel()) {
        for (ve::Node* b : {static_cast<ve::Node*>(panel->getCloseButton()), static_cast<ve::Node*>(panel->getPhotosButton()),
                            static_cast<ve::Node*>(panel->getEmailButton())})
            if (b) buttons.push_back(b);
    }
    if (ve::Scene* scene = _session.runningScene(); scene && !scene->getChildren().empty()) {
        if (auto* title = dynamic_cast<StartScene*>(scene->getChildren().front()))
            if (title->getStartButton()) buttons.push_back(title->getStartButton());
    }
    if (buttons.empty()) return nullptr;
    return buttons[std::size_t(intIn(0, int(buttons.size()) - 1))];
}

// Null outside a game scene with a room mediator, which callers answer by picking a point some
// other way.
ve::Node* RandomPlayer::randomTool() {
    GameScene* scene = _session.game();
    auto* room = scene ? dynamic_cast<ButtonMediator*>(scene->getChildByTag(GameScene::TAG_MEDIATOR)) : nullptr;
    if (!room) return nullptr;
    // The tray first; rooms without one still have their scene to touch.
    if (ve::Node* tool = randomShownNode(room->getReaderUINode())) return tool;
    return randomShownNode(room->getPlayerNode());
}

// Out of 100 rolls, 25 go anywhere, 35 to any drawn node, 25 to a tool and 15 to a button. When
// the chosen kind has no candidate, the point falls back to anywhere, so there is always a result.
ve::Vec2 RandomPlayer::pickPoint() {
    const int roll = intIn(0, 99);
    ve::Node* node = nullptr;
    if (roll < 25) return anyPoint(0.05f);
    if (roll < 60) node = randomShownNode(_session.runningScene());
    else if (roll < 85) node = randomTool();
    else node = randomButton();
    return node ? pointIn(node) : anyPoint(0.05f);
}

// Where a drag or hold begins, leaning towards tools because those can be picked up. With tools
// present, half the draws take one directly and a quarter of the rest do so through `pickPoint()`:
// 0.5 + 0.5 * 0.25, about 62 in 100.
ve::Vec2 RandomPlayer::pickStart() {
    if (chance(0.5))
        if (ve::Node* tool = randomTool()) return pointIn(tool);
    return pickPoint();
}

// A point in any direction (the angle covers a full turn) at a distance within the two lengths. It
// is not held to the window, so long drags can end outside it.
ve::Vec2 RandomPlayer::away(const ve::Vec2& from, float minLength, float maxLength) {
    const float angle = floatIn(0, 6.2831853f), length = floatIn(minLength, maxLength);
    return from + ve::Vec2(std::cos(angle) * length, std::sin(angle) * length);
}

// Moves a finger that is already down, one move per frame. Counting starts at 1 because the finger
// is at `from` already, and the last step lands on `to`: 4 steps go to 0.25, 0.5, 0.75 and 1 of
// the way. The caller lifts the finger.
void RandomPlayer::slide(int finger, ve::Vec2 from, ve::Vec2 to, int steps) {
    for (int i = 1; i <= steps; ++i) {
        const float f = float(i) / float(steps);
        _session.move(finger, from + (to - from) * f);
        _session.frames(1);
    }
}

void RandomPlayer::tapNode(ve::Node* node) {
    if (node) _session.press(GameSession::centreOf(node));
}

// Taps the toggle only if it is running and drawn, then waits 0.1 to 1.2 s. The short waits are
// deliberate variety in the input: the following press may come while the buttons are still
// moving. The answer says whether the home button exists, not that the fan is complete.
bool RandomPlayer::openMenu() {
    ve::Sprite* toggle = MenuLayer::XMenuSprite;
    if (!toggle || !toggle->isRunning() || !GameSession::isShown(toggle)) return false;
    tapNode(toggle);
    _session.seconds(floatIn(0.1f, 1.2f));
    return MenuLayer::homeMenuSprite != nullptr;
}

// Walks the table, taking each weight off the roll until it fits. A roll of 30 passes TAP (12
// left) and HOLD (2 left) and stops at SHORT_DRAG. The roll is below the total, so the final
// return is there only for completeness.
std::string RandomPlayer::play() {
    int total = 0;
    for (const Weighted& w : kWeights) total += w.weight;
    int roll = intIn(0, total - 1);
    for (const Weighted& w : kWeights) {
        if (roll < w.weight) return play(w.gesture);
        roll -= w.weight;
    }
    return play(Gesture::IDLE);
}

std::string RandomPlayer::play(Gesture gesture) {
    std::string what = gestureName(gesture);
    switch (gesture) {
    case Gesture::TAP: {
        const ve::Vec2 p = pickPoint();
        // The finger lifts up to 8 points off on each axis, as a real tap wobbles.
        const ve::Vec2 q = p + ve::Vec2(floatIn(-8, 8), floatIn(-8, 8));
        _session.down(0, p);
        _session.frames(intIn(1, 6));
        _session.up(0, q);
        what += " " + describe(p);
        break;
    }
    case Gesture::HOLD: {
        const ve::Vec2 p = pickStart();
        _session.down(0, p);
        // 19 to 50 frames is about 0.3 to 0.8 s of holding.
        const int still = intIn(19, 50);
        ve::Vec2 at = p;
        for (int i = 0; i < still; ++i) {
            // Along one axis only, which keeps a pick-up armed.
            if (chance(0.1)) {
                at.x += floatIn(-3, 3);
                _session.move(0, at);
            }
            _session.frames(1);
        }
        what += " " + describe(p) + " " + std::to_string(still) + " frames";
        // Six in ten holds turn into a drag from where the drift left the finger; the others lift
        // on the spot.
        if (chance(0.6)) {
            const ve::Vec2 q = away(at, 20, 500);
            slide(0, at, q, intIn(3, 25));
            at = q;
            what += " then to " + describe(q);
        }
        _session.up(0, at);
        break;
    }
    case Gesture::SHORT_DRAG:
    case Gesture::LONG_DRAG:
    case Gesture::EDGE_DRAG: {
        const ve::Vec2 p = pickStart();
        ve::Vec2 q;
        if (gesture == Gesture::SHORT_DRAG) {
            q = away(p, 2, 60);
        } else if (gesture == Gesture::LONG_DRAG) {
            q = away(p, 100, 900);
        } else {
            const ve::Size win = _session.window();
            const int side = intIn(0, 3);
            // The end lies 1 to 200 points beyond one of the four sides: in a window 768 wide,
            // side 1 gives an x from 769 to 968.
            q = side == 0 ? ve::Vec2(-floatIn(1, 200), floatIn(0, win.height))
                : side == 1 ? ve::Vec2(win.width + floatIn(1, 200), floatIn(0, win.height))
                : side == 2 ? ve::Vec2(floatIn(0, win.width), -floatIn(1, 200))
                            : ve::Vec2(floatIn(0, win.width), win.height + floatIn(1, 200));
        }
        _session.down(0, p);
        // Three in ten drags rest before moving, so both an immediate drag and one after a hold
        // occur.
        const int wait = chance(0.3) ? intIn(1, 30) : 0;
        _session.frames(wait);
        const int steps = intIn(1, 30);
        slide(0, p, q, steps);
        if (chance(0.3)) _session.frames(intIn(1, 20));
        _session.up(0, q);
        what += " " + describe(p) + "->" + describe(q) + " in " + std::to_string(steps) + " after " +
                std::to_string(wait);
        break;
    }
    case Gesture::DOUBLE_TAP: {
        const ve::Vec2 p = pickPoint();
        // Mostly a second tap close to the first; otherwise two quick taps at unrelated places.
        const ve::Vec2 q = chance(0.7) ? p + ve::Vec2(floatIn(-6, 6), floatIn(-6, 6)) : pickPoint();
        _session.press(p);
        const int gap = intIn(0, 5);
        _session.frames(gap);
        _session.press(q);
        what += " " + describe(p) + " " + describe(q) + " gap " + std::to_string(gap);
        break;
    }
    case Gesture::SECOND_FINGER: {
        const ve::Vec2 p = pickPoint(), q = pickPoint();
        _session.down(0, p);
        _session.frames(intIn(0, 20));
        _session.down(1, q);
        ve::Vec2 a = p, b = q;
        const int steps = intIn(0, 15);
        for (int i = 0; i < steps; ++i) {
            // The assignment inside the call remembers each finger's last position, so the next
            // move starts there and the finger later lifts where it really was.
            if (chance(0.5)) _session.move(0, a = away(a, 1, 40));
            if (chance(0.5)) _session.move(1, b = away(b, 1, 40));
            _session.frames(1);
        }
        // Either finger may lift first, so the game also sees the second finger outlast the first.
        const bool firstUpFirst = chance(0.5);
        _session.up(firstUpFirst ? 0 : 1, firstUpFirst ? a : b);
        _session.frames(intIn(0, 10));
        _session.up(firstUpFirst ? 1 : 0, firstUpFirst ? b : a);
        what += " " + describe(p) + " + " + describe(q) + " " + std::to_string(steps) + " moves, " +
                (firstUpFirst ? "first" : "second") + " up first";
        break;
    }
    case Gesture::REUSED_FINGER: {
        const ve::Vec2 p = pickPoint(), q = pickPoint();
        _session.down(0, p);
        _session.frames(intIn(0, 25));
        // Finger 0 begins again without an end for its first touch, which is the point of this
        // gesture.
        _session.down(0, q);
        _session.frames(intIn(0, 10));
        slide(0, q, away(q, 0, 200), intIn(1, 8));
        _session.up(0, q);
        what += " " + describe(p) + " again at " + describe(q);
        break;
    }
    case Gesture::BACK_KEY:
        _session.backKey();
        _session.frames(intIn(1, 30));
        break;
    case Gesture::MENU: {
        if (!openMenu()) {
            what += ": no menu to open";
            _session.frames(1);
            break;
        }
        // Leaving presses are rarer than the others.
        const int roll = intIn(0, 99);
        // Shares in 100: home 10, refresh 15, left 10, sound 20, photo 10, star 10, the other X
        // 13. The remaining 12, and any button that does not exist, become a press anywhere in the
        // window.
        ve::Sprite* button = roll < 10   ? MenuLayer::homeMenuSprite
                             : roll < 25 ? MenuLayer::refreshMenuSprite
                             : roll < 35 ? MenuLayer::leftMenuSprite
                             : roll < 55 ? MenuLayer::soundMenuSprite
                             : roll < 65 ? MenuLayer::photoMenuSprite
                             : roll < 75 ? MenuLayer::starMenuSprite
                             : roll < 88 ? MenuLayer::_XMenuSprite
                                         : nullptr;
        const ve::Vec2 p = button ? GameSession::centreOf(button) : anyPoint(0);
        _session.press(p);
        _session.frames(intIn(1, 30));
        what += " then " + describe(p);
        break;
    }
    case Gesture::PHOTO_PANEL: {
        if (!openMenu() || !MenuLayer::photoMenuSprite) {
            what += ": no menu to open";
            _session.frames(1);
            break;
        }
        tapNode(MenuLayer::photoMenuSprite);
        _session.frames(intIn(1, 20));
        const int touches = intIn(0, 6);
        // The panel is asked for again before each touch, as the previous one may have closed it.
        // Of ten rolls, three press the photos button, three the email button and four a random
        // point.
        for (int i = 0; i < touches && _session.panel(); ++i) {
            PrintScreen* panel = _session.panel();
            const int roll = intIn(0, 9);
            ve::Node* target = roll < 3 ? panel->getPhotosButton() : roll < 6 ? panel->getEmailButton() : nullptr;
            _session.press(target ? GameSession::centreOf(target) : pickPoint());
            _session.frames(intIn(1, 20));
        }
        // About one time in seven an open panel is left open, so later gestures meet it.
        if (PrintScreen* panel = _session.panel(); panel && chance(0.85)) {
            tapNode(panel->getCloseButton());
            _session.frames(intIn(1, 10));
        }
        what += " with " + std::to_string(touches) + " touches";
        break;
    }
    case Gesture::BACKGROUND_DRAG: {
        const ve::Vec2 p = pickStart();
        _session.down(0, p);
        // Must come before the local `away` below, which hides the method of that name for the
        // rest of the block.
        const ve::Vec2 q = away(p, 10, 300);
        slide(0, p, q, intIn(1, 10));
        _session.background();
        const int away = intIn(1, 90);
        _session.frames(away);
        _session.foreground();
        // The touch was lost with the trip; its last moves and its end come anyway.
        _session.move(0, q + ve::Vec2(5, 5));
        _session.frames(1);
        _session.up(0, q);
        what += " " + describe(p) + "->" + describe(q) + ", away " + std::to_string(away) + " frames";
        break;
    }
    case Gesture::BACK_IN_DRAG: {
        // The room may be switched away under the finger, which goes on moving and then lifts.
        const ve::Vec2 p = pickStart();
        _session.down(0, p);
        _session.frames(intIn(0, 25));
        const ve::Vec2 q = away(p, 10, 300);
        slide(0, p, q, intIn(1, 6));
        _session.backKey();
        const int moves = intIn(1, 40);
        slide(0, q, away(q, 10, 300), moves);
        _session.up(0, q);
        what += " " + describe(p) + "->" + describe(q) + ", " + std::to_string(moves) + " moves after";
        break;
    }
    case Gesture::PAUSE: {
        _session.background();
        const int away = intIn(1, 120);
        _session.frames(away);
        _session.foreground();
        _session.frames(intIn(0, 5));
        what += " " + std::to_string(away) + " frames";
        break;
    }
    case Gesture::IDLE: {
        const int frames = intIn(1, 90);
        _session.frames(frames);
        what += " " + std::to_string(frames) + " frames";
        break;
    }
    case Gesture::STRAY: {
        const ve::Vec2 p = pickPoint();
        // The other gestures use only fingers 0 and 1, so 2 to 9 have no touch in progress: the
        // dispatcher gets a move, an end and a cancel with no begin before them.
        const int finger = intIn(2, 9);
        _session.move(finger, p);
        _session.up(finger, p);
        _session.touch(ve::EventDispatcher::TouchPhase::CANCELLED, finger, p);
        _session.frames(1);
        what += " finger " + std::to_string(finger) + " " + describe(p);
        break;
    }
    case Gesture::COUNT: break;
    }
    // Touches come a few frames apart at the fastest.
    _session.frames(intIn(0, 8));
    return note(what);
}

bool RandomPlayer::enterRoom(int house) { return _session.enterRoom(house); }

} // namespace support
