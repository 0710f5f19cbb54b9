// The layer that puts one room on the screen: backdrop, main layer, room mediator, interlude card, menu
// and effect layer, at fixed depths and tags, with the room's music and the banner. Changing rooms
// keeps this layer: a loading picture shows for 0.2 s while the room's tagged layers are removed and the
// new room is built in their place. While a room is shown the back key is handled here.
// Deliberately absent: what happens inside a room (the mediators) and what each room is made of (its
// record in RoomTable).
#pragma once
#include <functional>

#include "engine/core/Create.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/app/OwnListeners.h"
#include "game/app/RoomReadAhead.h"

class AnimeLayer;
class ButtonMediator;
class GameBGLayer;
class MenuLayer;

class GameScene : public ve::Layer {
public:
    VE_CREATE_FUNC(GameScene)
    // Stores the room and the refresh flag, then returns a new scene holding one new game scene layer.
    static ve::Scene* createScene(int house, bool refresh);

    bool init() override;
    ~GameScene() override;
    void onEnter() override;
    // Claims every touch that reaches the game scene itself and does nothing with it.
    bool onTouchBegan(ve::Touch* touch, ve::Event* event) override;
    // The back key: to the title from the selection, else back from the room (ignored under a card).
    void onKeyReleased(ve::KeyCode code);

    // Stores the two flags, adds a new menu at depth 10 and builds its resting buttons.
    void createMenuLayer(bool dressUpFlag, bool withBackButton);
    // Asks for a switch to `house` on the current game scene after `delay` seconds, behind the loading
    // picture, which is added to `parent`.
    static void setLoading(ve::Node* parent, int house, float delay);
    void delayUpdate(float dt);
    void replaceUpdate(float dt);
    // Removes the room's tagged layers and builds the room of _houseIndex.
    void replaceLayer();
    // Shows or hides the current game scene's menu.
    static void setMenuButtonVisiable(bool visible);

    MenuLayer* getMenuLayer() const { return _menuLayer; }
    GameBGLayer* getBackdropLayer() const { return _backdropLayer; }
    // The interlude card while it is shown (it removes itself when closed), else none.
    AnimeLayer* getInterludeLayer() const;
    ve::Node* getLoadingParent() const { return _loadingParent; }
    int getSelectedArea() const { return _selectedArea; }
    void setSelectedArea(int area) { _selectedArea = area; }
    bool getDressUpFlag() const { return _dressUpFlag; }
    bool getBackButtonFlag() const { return _backButtonFlag; }

    // Tags (and, beside them, the depths) of the room's layers.
    static constexpr int TAG_BACKDROP = 1110, TAG_MEDIATOR = 1111, TAG_MAIN = 1112, TAG_MENU = 1113,
                         TAG_EFFECTS = 1114, TAG_INTERLUDE = 200;
    static constexpr int Z_BACKDROP = 0, Z_MAIN = 1, Z_MEDIATOR = 2, Z_MENU = 10, Z_EFFECTS = 11, Z_INTERLUDE = 20,
                         Z_LOADING = 100;
    static constexpr float LOADING_SECONDS = 0.2f;

    // The game scene now on screen; set at the end of every room build.
    static GameScene* gameScene;
    // The room now shown, or being switched to.
    static int _houseIndex;
    static bool isrefresh;
    // How far the menu layer moves down to make room for the banner; set by ADManager::showBaiduBanner.
    static float menuOffY;
    // The room shown before the last switch to a different room.
    static int previousHouseIndex;
    // Told the room number each time a room build has finished (the headless trace listens here).
    static std::function<void(int house)> roomBuiltObserver;

protected:
    // Builds the room of _houseIndex; the last step tells roomBuiltObserver.
    virtual void initRoomContent();

private:
    ve::Node* _loadingParent = nullptr;  // not owned
    GameBGLayer* _backdropLayer = nullptr;
    int _selectedArea = 1;
    bool _dressUpFlag = false;
    bool _backButtonFlag = false;
    MenuLayer* _menuLayer = nullptr;
    OwnListeners _listeners;
    RoomReadAhead _readAhead;  // of the switch under way
};
