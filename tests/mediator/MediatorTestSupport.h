// Shared fixture of the framework tests: a running scene in a 768 x 1024 window, recording audio and
// host back ends, shell hooks the test can steer, pictures registered by name, real touches through the
// engine's dispatcher and a frame clock stepped in 1/60 s frames.
//
// The probe room handles tools by every built-in room's tool table at once (each room owns its table,
// and no room's rows match another room's tools), and answers the routing's questions as the room
// whose number the test gives the shell would: the salon (0), the doctor room (2) and the instrument
// room (5) through their own routing rules, fed from the probe's fields; any other number plainly.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/host/RecordingHostBridge.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "game/app/GameReset.h"
#include "game/app/RoomTable.h"
#include "game/mediator/ButtonMediator.h"
#include "game/mediator/FrameworkHooks.h"
#include "game/mediator/GameOther.h"
#include "game/mediator/RoomHooks.h"
#include "game/rooms/doctor/DoctorRouting.h"
#include "game/rooms/music/MusicRouting.h"
#include "game/rooms/queen/QueenRouting.h"
#include "game/services/ADManager.h"
#include "game/services/GameData.h"
#include "engine/action/IntervalActions.h"

namespace mediator_test {

// Every built-in room's tool rows, in house order.
inline const ToolTable& everyRoomsTools() {
    static const ToolTable table = [] {
        ToolTable all;
        for (const RoomRecord& record : RoomTable::builtIn())
            if (record.tools) all.insert(all.end(), record.tools->begin(), record.tools->end());
        return all;
    }();
    return table;
}

// The shell as the tests want it: a room number and a menu that takes the touches a test tells it to.
class TestShell : public FrameworkHooks {
public:
    // Tests set these fields directly, and the overrides below hand them out unchanged.
    int house = -1;
    bool doctorRunning = false;
    ve::Layer* menu = nullptr;
    // Left empty, the menu refuses the touch. A test assigns a function to claim chosen touches.
    std::function<bool(ve::Touch*, bool closeRequest)> menuAnswer;
    struct MenuCall {
        bool closeRequest, dressUpFlag, withBackButton;
    };
    // Keeps the flags of each menu request in call order, so a test can check how the menu was
    // asked as well as how often.
    std::vector<MenuCall> menuCalls;

    ve::Layer* menuLayer() const override { return menu; }
    bool menuButton(ve::Layer*, ve::Touch* touch, bool closeRequest, bool dressUpFlag,
                    bool withBackButton) override {
        menuCalls.push_back({closeRequest, dressUpFlag, withBackButton});
        return menuAnswer ? menuAnswer(touch, closeRequest) : false;
    }
    bool rewardLockTapShowsAdvert() const override { return doctorRunning; }
};

// A room that records what the framework tells it and answers the room seam as told.
class ProbeRoom : public ButtonMediator, public RoomHooks {
public:
    VE_CREATE_FUNC(ProbeRoom)
    bool init() override {
        // The hooks are registered after the base has initialised. The room passes itself, since
        // it is both the mediator and the object that answers the room questions.
        if (!ButtonMediator::init()) return false;
        setRoomHooks(this);
        return true;
    }

    int dropBegins = 0, dropMoves = 0, dropEnds = 0, pageChanges = 0, childTouches = 0;
    std::vector<std::string> taps;
    // Lets a test act on the room from inside the drop-end callback, for example to change it in
    // the middle of a drop.
    std::function<void(ProbeRoom*)> onDropEndHook;
    // Both drop questions are answered yes unless a test says otherwise.
    bool autoDrop = true, allowDrop = true;

    // Room seam answers.
    int headType = 0, hairStep = 0, hairIndex = 0, stateType = 0;
    bool hairState = false, combingFinished = false;
    bool doneButtonShown = false, anniuSprite = false, stringPlayable = false;
    // One counter serves the queen, doctor and music touch callbacks alike, so it shows that the
    // room was asked but not through which of them. roomTouchAnswer is likewise shared.
    int roomTouchBegans = 0, doneButtonTaps = 0;
    bool roomTouchAnswer = true;

    void onVirtualDropBegin(ve::Touch*) override { ++dropBegins; }
    void onVirtualDropMove(ve::Touch*) override { ++dropMoves; }
    void onVirtualDropEnd(ve::Touch*) override {
        ++dropEnds;
        // The check is needed because calling an empty std::function throws. The counter has
        // already risen, so the hook sees the drop included.
        if (onDropEndHook) onDropEndHook(this);
    }
    // Names are stored in the order the ends arrive, so a test can compare the whole sequence.
    void onVirtualEnd(ve::Touch*, const std::string& name) override { taps.push_back(name); }
    void onVirtualPage() override { ++pageChanges; }
    bool onTouchBeganChlid(ve::Touch*) override {
        // Counts the question and declines it, leaving the touch to the rest of the handling.
        ++childTouches;
        return false;
    }
    bool onVirtualAutoDrop() override { return autoDrop; }
    bool onVirtualDrop() override { return allowDrop; }

    // The routing's questions, answered as the room of the shell's number would.
    const TestShell* shell = nullptr;
    void onTouchSeen(ve::Touch* touch) override { current().onTouchSeen(touch); }
    bool takesChildTouches() const override { return current().takesChildTouches(); }
    Claim claimBeforeTray(ve::Touch* touch) override { return current().claimBeforeTray(touch); }
    Claim claimBehindTray(ve::Touch* touch) override { return current().claimBehindTray(touch); }
    bool mayScrollTray(const ve::Vec2& begin, const ve::Vec2& now) const override {
        return current().mayScrollTray(begin, now);
    }
    bool mayPull(const std::string& tool, const ve::Vec2& begin, const ve::Vec2& now) const override {
        return current().mayPull(tool, begin, now);
    }

    // Opens the mediator's start point to tests as a copy, so they can read it but not change it.
    ve::Vec2 beginPoint() const { return _beginPoint; }
    using ButtonMediator::moveTrayToPage;

private:
    struct AsQueen : QueenRouting {
        ProbeRoom& p;
        explicit AsQueen(ProbeRoom& room) : p(room) {}
        void queenDecodeJingziMove(ve::Touch*) override {}
        bool queenHasHairState() const override { return p.hairState; }
        int queenHairStep() const override { return p.hairStep; }
        int queenHairIndex() const override { return p.hairIndex; }
        int queenHeadType() const override { return p.headType; }
        bool queenCombingFinished() const override { return p.combingFinished; }
        bool queenTouchBegan(ve::Touch*) override { return ++p.roomTouchBegans, p.roomTouchAnswer; }
        int queenTrayPage() const override { return p.getCurrentPage(); }
    };
    struct AsDoctor : DoctorRouting {
        ProbeRoom& p;
        explicit AsDoctor(ProbeRoom& room) : p(room) {}
        int doctorStateType() const override { return p.stateType; }
        bool doctorTouchBegan(ve::Touch*) override { return ++p.roomTouchBegans, p.roomTouchAnswer; }
        ButtonMediator* doctorRoom() override { return &p; }
    };
    struct AsMusic : MusicRouting {
        ProbeRoom& p;
        explicit AsMusic(ProbeRoom& room) : p(room) {}
        bool musicDoneButtonShown() const override { return p.doneButtonShown; }
        bool musicStringPlayable() const override { return p.stringPlayable; }
        bool musicHasAnniuSprite() const override { return p.anniuSprite; }
        void musicSuoxiao(ve::Touch*) override { ++p.doneButtonTaps; }
        bool musicTouchBegan(ve::Touch*) override { return ++p.roomTouchBegans, p.roomTouchAnswer; }
    };
    RoomHooks& current() const {
        const int house = shell ? shell->house : -1;
        if (house == 0) return _queen;
        if (house == 2) return _doctor;
        if (house == 5) return _music;
        return _plain;
    }
    mutable AsQueen _queen{*this};
    mutable AsDoctor _doctor{*this};
    mutable AsMusic _music{*this};
    mutable RoomHooks _plain;
};

class MediatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ve::log::setStderrEnabled(false);
        // The resets come before anything is installed, so a test starts from clean engine and
        // game state. The recorders and shell must be in place before the scene runs.
        ve::Director::getInstance()->reset();
        GameReset::resetAll();
        ve::AudioEngine::setInstance(&audio);
        ve::HostBridge::setInstance(&host);
        FrameworkHooks::install(&shell);
        scene = ve::Scene::create();
        ve::Director::getInstance()->runWithScene(scene);
        // One frame passes with the scene in place before the test body adds nodes or sends
        // touches.
        step(1.0f / 60);
        // These values are static or belong to a singleton and outlive a test, so they are set by
        // hand. One test that switches the reward cache on would otherwise change the next.
        ADManager::_isRewardCacheDone = false;
        ADManager::rewardCount = 0;
        GameData::getInstance()->rewardLockVector.clear();
        GameData::getInstance()->rewardNodeVector.clear();
        // One false flag for each slot, FLAG_COUNT in all.
        GameData::getInstance()->sethuazhuangADVector(std::vector<bool>(GameData::FLAG_COUNT, false));
    }

    void TearDown() override {
        // The shared lists are emptied before the director is reset, so they do not go on naming
        // nodes of a scene that is being taken down.
        GameOther::starVector.clear();
        GameData::getInstance()->rewardLockVector.clear();
        GameData::getInstance()->rewardNodeVector.clear();
        ve::Director::getInstance()->reset();
        // The resets run while the recorders and shell are still installed, so calls made on the
        // way down still find them. They are withdrawn just afterwards.
        GameReset::resetAll();
        FrameworkHooks::install(nullptr);
        ve::AudioEngine::setInstance(nullptr);
        ve::HostBridge::setInstance(nullptr);
        // Undoes any window a test has set, such as a narrower one, so its scale does not carry
        // over.
        ve::Director::getInstance()->setView(nullptr);
    }

    // Makes `name` loadable as a picture of the given size.
    static void picture(const std::string& name, int w, int h) {
        auto* image = new ve::Image();
        image->initWithColor(w, h, 200, 200, 200, 255);
        ve::TextureCache::getInstance().addImage(image, name);
        // Gives back the reference from new after the image has been handed to the cache.
        image->release();
    }

    // A sprite showing a w x h picture, named, centred on `position`.
    static ve::Sprite* sprite(const std::string& name, float x, float y, int w = 80, int h = 80) {
        // The file name depends on the size alone: the default gives "test_80x80.png". Sprites of
        // equal size share that name, so a picture name identifies a size, not a tool.
        const std::string file = "test_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        picture(file, w, h);
        ve::Sprite* s = ve::Sprite::create(file);
        s->setName(name);
        s->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
        s->setPosition(x, y);
        return s;
    }

    static void step(float seconds) {
        // Rounds to whole frames: 0.25 s is 15 and 1.05 s is 63. Rounding keeps a product just
        // under a whole number from losing a frame, and anything below 1/120 s steps none.
        const int frames = int(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) ve::Director::getInstance()->stepFrame(1.0f / 60);
    }

    static ve::EventDispatcher* dispatcher() { return ve::Director::getInstance()->getEventDispatcher(); }
    // The id ties down, move and up into one touch, so the three calls need the same one. A second
    // finger takes another id.
    static void down(float x, float y, int id = 1) {
        dispatcher()->dispatchTouch(ve::EventDispatcher::TouchPhase::BEGAN, id, {x, y});
    }
    static void move(float x, float y, int id = 1) {
        dispatcher()->dispatchTouch(ve::EventDispatcher::TouchPhase::MOVED, id, {x, y});
    }
    static void up(float x, float y, int id = 1) {
        dispatcher()->dispatchTouch(ve::EventDispatcher::TouchPhase::ENDED, id, {x, y});
    }

    // A room on stage whose reader UI node holds a tray ("page") of `pages` pages; page k sits at
    // x = 768 k in the container. Pages are returned for the test to fill before the room enters.
    ProbeRoom* makeRoom(int pages, std::vector<ve::Node*>* pageNodes = nullptr) {
        ProbeRoom* room = ProbeRoom::create();
        room->shell = &shell;
        room->setToolTable(&everyRoomsTools());
        room->setPageMaxNum(pages);
        ve::Node* ui = ve::Node::create();
        ui->setName("ui");
        room->addChild(ui);
        room->setReaderUINode(ui);
        ve::Node* tray = ve::Node::create();
        tray->setName("page");
        ui->addChild(tray);
        for (int k = 0; k < pages; ++k) {
            ve::Node* page = ve::Node::create();
            page->setName("page" + std::to_string(k + 1));
            page->setPosition(768.0f * float(k), 0);
            tray->addChild(page);
            if (pageNodes) pageNodes->push_back(page);
        }
        return room;
    }

    // A tool with its shadow beneath it on `page`.
    static ve::Sprite* addTool(ve::Node* page, const std::string& name, float x, float y, bool withShadow = true) {
        // The shadow carries the tool's name with a leading underscore and the same position. It
        // is added first, so the tool is drawn over it.
        if (withShadow) page->addChild(sprite("_" + name, x, y));
        ve::Sprite* tool = sprite(name, x, y);
        page->addChild(tool);
        return tool;
    }

    void enter(ve::Node* room) { scene->addChild(room); }

    // The room must already have its reader UI node, since the result is used without a null
    // check. makeRoom() sees to that.
    static ve::Node* tray(ButtonMediator* room) { return room->getReaderUINode()->getChildByName("page"); }

    ve::RecordingAudioEngine audio;
    ve::RecordingHostBridge host;
    TestShell shell;
    // Created anew in SetUp; enter() puts rooms here and tests may add loose nodes directly.
    ve::Scene* scene = nullptr;
};

// Counts exact matches of the file name among recorded effect plays. Other recorded operations,
// even with the same file, are left out, and no match gives 0.
inline int countEffects(const ve::RecordingAudioEngine& audio, const std::string& file) {
    int n = 0;
    for (const auto& call : audio.calls())
        if (call.op == "playEffect" && call.file == file) ++n;
    return n;
}

} // namespace mediator_test
