// The in-room menu in the top corner of every room and of the selection: a toggle that fans out home,
// sound, refresh and photo buttons, and in the rooms a back button. It has no touch listener of its
// own: the rooms and the selection offer every touch to menuButton first and only handle it themselves
// when the menu answers false. One menu exists at a time, so its buttons are class-wide.
// Deliberately absent: the sound state (StartScene::isSound keeps it for the whole run).
#pragma once
#include "engine/core/Create.h"
#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class MenuLayer : public ve::Layer {
public:
    VE_CREATE_FUNC(MenuLayer)
    MenuLayer();
    ~MenuLayer() override;

    // With no touch: builds the resting buttons. With one: handles it, answering whether the menu used
    // it. closeRequest folds an open menu and takes the touch. dressUpFlag has no effect here.
    bool menuButton(ve::Touch* touch, bool closeRequest, bool dressUpFlag, bool withBackButton);
    // Folds an open menu without a sound.
    void closeMenu();
    // The back button's action: back to the room selection.
    void backMenuFunc(ve::Node* node);

    // The fan-out buttons exist (from the toggle's press until a fold has brought them home).
    bool isMenuOpen() const { return _open; }
    const ve::Size& getWindowSize() const { return _winSize; }

    // While set, menuButton ignores every call and answers false (a room's step is running).
    bool _isMenuLocked = false;

    static ve::Sprite* XMenuSprite;        // the toggle, shown while folded
    static ve::Sprite* _XMenuSprite;       // the fold button, shown while open
    static ve::Sprite* homeMenuSprite;
    static ve::Sprite* soundMenuSprite;
    static ve::Sprite* refreshMenuSprite;
    static ve::Sprite* photoMenuSprite;
    static ve::Sprite* starMenuSprite;     // moves with the others, always hidden
    static ve::Sprite* leftMenuSprite;     // the back button, rooms only

    // Forgets the menu and its buttons (the game's one reset; the nodes belong to their scene).
    static void resetClassState();

    static constexpr float MARGIN = 10;
    static constexpr float BACK_BUTTON_X = 670;
    static constexpr float FAN_SECONDS = 1;
    static constexpr float FAN_PERIOD = 0.2f;
    static constexpr float FOLD_SECONDS = 0.2f;

private:
    void buildRestingButtons(bool withBackButton);
    void fanOut();
    void fold();
    void removeFanButtons();
    void pressHome();
    void pressSound();
    void pressRefresh();
    void pressPhoto();
    static void clearStatics();

    ve::Size _winSize;
    bool _restingBuilt = false;
    bool _open = false;
    static MenuLayer* _owner;  // the menu whose buttons the statics name
};
