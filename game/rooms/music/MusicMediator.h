// The instrument repair room: a drum kit and then a guitar repaired in a fixed order, one tool at a time
// arriving on its own tray group at the bottom right (drum skin, pedal, hammer, string, glue), each
// instrument parked by a done button that stands in for the menu's back button, and both played freely
// once parked. The routing reaches the room's done button and pluck through MusicRouting; the rest arrives
// through the framework's drag hooks and the child-touch path (mode 1: taps go to the placed hammer,
// mode 2: taps play the instruments).
// Deliberately absent: the tray pages (the tray has none) and the tap on a tray tool (it only hops).
#pragma once
#include <string>

#include "engine/core/Create.h"
#include "engine/core/Geometry.h"
#include "game/mediator/ButtonMediator.h"
#include "game/mediator/GuideArrow.h"
#include "game/rooms/music/MusicRouting.h"

class MusicMediator : public ButtonMediator, public MusicRouting {
public:
    VE_CREATE_FUNC(MusicMediator)
    MusicMediator();
    ~MusicMediator() override;
    bool init() override;

    // The tray's "page" node (this tray has none, so it stays empty) and the running room, set once its
    // opening show starts and cleared when it leaves the stage.
    static ve::Node* _node;
    static MusicMediator* musicMediatorInstance;
    // Puts both back to their start (the game's one reset).
    static void resetClassState();

    // ---- virtual additions, after those of ButtonMediator ----
    virtual ve::Sprite* getAnniuSprite() const;
    virtual void setAnniuSprite(ve::Sprite* sprite);

    // ---- framework hooks ----
    void onRun() override;
    void onVirtualDropBegin(ve::Touch* touch) override;
    void onVirtualDropMove(ve::Touch* touch) override;
    void onVirtualDropEnd(ve::Touch* touch) override;
    bool onTouchBeganChlid(ve::Touch* touch) override;
    void onVirtualEnd(ve::Touch* touch, const std::string& name) override;
    void onVirtualPage() override;
    void onEnter() override;
    void onExit() override;

    // ---- the routing's questions (MusicRouting) ----
    bool musicDoneButtonShown() const override { return _isDoneButtonShown; }
    bool musicStringPlayable() const override { return _isStringPlayable; }
    bool musicHasAnniuSprite() const override { return getAnniuSprite() != nullptr; }
    void musicSuoxiao(ve::Touch* touch) override { suoxiao(touch); }
    bool musicTouchBegan(ve::Touch* touch) override { return onTouchBegan(touch); }

    // ---- the room's own operations ----
    using ButtonMediator::onTouchBegan;
    using ButtonMediator::onTouchEnded;
    using ButtonMediator::onTouchMoved;
    // The opening show, once the interlude card has gone: the drum kit slides in, then the first tool.
    void initShow();
    // One call per finished step: what leaves the tray, what comes in next.
    void next();
    // One pluck of the repaired strings has played.
    void nextXian();
    // The done button's tap: parks the drum kit, or the guitar once it stands still.
    void suoxiao(ve::Touch* touch);
    void tuopanOut();
    void tuppanIn();
    // A swinging arrow just left of where `node` lies.
    void createJiantou(ve::Node* node);
    // Puts the hammer on the cymbal and hands the taps to it.
    void enterChildMode();
    void toolsFuncGu(ve::Touch* touch);
    void toolsFuncJiaota(ve::Touch* touch);
    void toolsFuncChuizi(ve::Touch* touch);
    void toolsFuncXian(ve::Touch* touch);
    void toolsFuncJiao(ve::Touch* touch);
    void toolsFadeIn(ve::Node* node, float seconds);
    void toolsFadeOut(ve::Node* node, float seconds);
    // The pluck: starts the plucking animation when the touch is on it; never claims the touch.
    bool onTouchBegan(ve::Touch* touch);
    // Kept for the room's interface; this room does nothing with them.
    void onTouchMoved(ve::Touch* touch);
    void onTouchEnded(ve::Touch* touch);
    void decodeGameEffect();
    void touchEndFunc();
    void refresh();

    int getStep() const { return _step; }
    int getPluckCount() const { return _pluckCount; }
    int getGlueCount() const { return _glueCount; }
    int getParkCount() const { return _parkCount; }
    int getHammerStep() const { return _hammerStep; }
    ve::Node* getUINode() const { return _uiNode; }

    // Tags of the room's run-time nodes.
    static constexpr int TAG_ARROW = guide_arrow::TAG, TAG_DONE_BUTTON = 100, TAG_HAMMER_HOLDER = 400;

private:
    // A node of the player node by path ("jiazigu/gu_posun_yueqi"), or none.
    ve::Node* scene(const std::string& path) const;
    // A node of the tray by path ("gu/_gu_yueqi"), or none.
    ve::Node* tray(const std::string& path) const;
    float trayShift() const;
    // Slides a tool group in from the right together with the tray.
    void bringGroupIn(ve::Node* group);
    // Snaps the drop icon onto the broken part when it is over it (`ratio` of both boxes), then hides
    // the tool's stand, fades the broken part out and the fitted one (if any) in, and goes on.
    void snapNewPart(const char* broken, float ratio, const char* stand, const char* fitted);
    void showDoneButton();
    void removeDoneButton();
    void removeArrow();
    void addSwingingArrow(const ve::Vec2& at);
    // The player node's centre in the room's space, where the finished steps burst into stars.
    ve::Vec2 playerCentre() const;
    void hammerTap(ve::Node* hammer);
    void hammerFinish(ve::Node* hammer);
    // One glue spot hit: its fade and the squeeze of the glue, and its count two seconds later.
    void glueSpot(ve::Node* spot);
    void countGlueSpot();
    // Spots glued so far, counted or not.
    int gluedSpots() const;
    bool playInstrument(const ve::Vec2& location);
    void wobbleCymbal(ve::Node* cymbal);

    int _step = 0;
    ve::Sprite* _anniuSprite = nullptr;
    bool _isDoneButtonShown = false;
    bool _isStringPlayable = false;
    int _pluckCount = 0;
    int _glueCount = 0;
    int _parkCount = 0;
    int _hammerStep = 0;
    ve::Node* _uiNode = nullptr;
};
