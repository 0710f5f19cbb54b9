// The dress-up room: a column of four category buttons on the left (hair, dress, necklace, decoration),
// a rack that slides in from the right holding the item list of the chosen category, and the girl, who
// wears what is tapped in the list at once and blinks every few seconds. The choices live in the game
// data, so the girl is dressed again whenever the room is built. Some items carry a reward lock while a
// rewarded advertisement is ready; the first tap on one unlocks it and shows the advertisement.
// The room answers its touches itself (menu, list area, rack, buttons): it uses neither the framework's
// routing nor its tool tray or drag and drop, and it registers no room hooks.
// Deliberately absent: the item lists' own scrolling and taps (ListMediator and its items), and the
// placement of every node (the scene files "dressup.csb", "dressup_ui.csb" and "dressup_jiazi.csb").
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Create.h"
#include "engine/core/Geometry.h"
#include "game/mediator/ButtonMediator.h"

class ListMediator;

class DressUpMediator : public ButtonMediator {
public:
    VE_CREATE_FUNC(DressUpMediator)

    // The running room: set in onRun, cleared when it leaves the stage.
    static DressUpMediator* dressupMediatorInstance;

    // List types (DropMediator::_curListType) of the four categories.
    static constexpr int LIST_HAIR = 0, LIST_DRESS = 2, LIST_NECKLACE = 4, LIST_ZHUANGSHI = 5;
    // The tag of the item list inside the list area, and of the rack's slide.
    static constexpr int LIST_TAG = 100, RACK_MOVE_TAG = 99;
    // The tag of a category button's flight onto its place.
    static constexpr int BUTTON_FLY_TAG = 98;

    // ---- engine overrides ----
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(ve::Touch* touch, ve::Event* event) override;
    void onTouchMoved(ve::Touch* touch, ve::Event* event) override;
    void onTouchEnded(ve::Touch* touch, ve::Event* event) override;
    void onTouchCancelled(ve::Touch* touch, ve::Event* event) override;

    // ---- room hooks ----
    void onRun() override;
    void onListClick(ve::Sprite* sprite, int index) override;
    // The room has no tray: this pair stays empty.
    virtual ve::Node* getReaderUINode() const;
    virtual void setReaderUINode(ve::Node* node);

    // ---- building the room ----
    void initData();
    // The category buttons fly in from the left one after another.
    void funcButtonShow();
    // Puts the saved choices back on the girl, without sound or effect.
    void addJewel();
    // Phase 0, 1, 2 show one closing-eye picture each; any other phase opens the eyes.
    void biyan(int phase);

    // ---- buttons and rack ----
    // The category button under `point`; true when any child of the bar but "noclick" is there.
    bool buttonTouch(const ve::Vec2& point, bool fromRack);
    void refreshButton();
    void touchDownButton(ve::Node* button);
    void jiaziMoveIn();
    // Slides the rack out (or takes a category tap over); true when the touch was used.
    bool jiaziMoveOut(ve::Touch* touch);
    // The rack or the list is still moving by itself.
    bool judgeListMove() const;

    // ---- lists and the girl ----
    void initListContent(int listType);
    // Puts picture n (pictureFormat with n) on the girl's node; sprite is the tapped icon, or none.
    void dressUp(ve::Sprite* sprite, const std::string& nodeName, const std::string& pictureFormat, int n,
                 bool withFeedback);
    // Kind 0 hides the starting hair, kind 1 the starting dress.
    void removeChunshi(int kind);

    // ---- for those who look at the room ----
    ve::Node* getUINode() const { return _uiNode; }
    ve::Node* getRackNode() const { return _rackNode; }
    ve::Node* getListArea() const { return _listArea; }
    // The girl under the player node, or none.
    ve::Node* getGirl() const;
    // The list in the list area, or none.
    ListMediator* getList() const;
    bool isRackShown() const { return _isRackShown; }
    bool isListHintPending() const { return _isListHintPending; }
    const std::vector<int>& lockedItems(int listType) const;
    // How many items a category's list holds; 0 for a list type that is no category.
    static int itemCount(int listType);

    // A picture pattern with its "%d" (if any) replaced by n.
    static std::string formatPicture(const std::string& pattern, int n);

private:
    // The rack's width as drawn, the distance it slides.
    float rackSlideDistance() const;
    ve::Node* buttonBar() const;
    void playListHint();

    std::vector<int> _hairLockItems;
    std::vector<int> _dressLockItems;
    std::vector<int> _zhuangshiLockItems;
    std::array<std::string, 4> _buttonNames;
    std::array<std::string, 4> _buttonPictures;
    ve::Node* _uiNode = nullptr;
    ve::Node* _rackNode = nullptr;
    ve::Node* _listArea = nullptr;
    std::array<ve::Node*, 3> _eyeFrames{};
    bool _isRackShown = false;
    bool _isListHintPending = false;
    ve::Node* _ownReaderUINode = nullptr;
};
