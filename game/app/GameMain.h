// The main layer of a room: it holds the room's main scene file (the character and the scenery), the
// room mediator the game scene made for it, and the photo figure the fox rescue room shows in pictures.
// The file and its scale mode are the room's record in the table of rooms; the selection loads nothing
// here, it brings its own scene file.
// Deliberately absent: any touch handling (the mediator has it) and ownership of the mediator.
#pragma once
#include "engine/core/Create.h"
#include "engine/scene/Layer.h"

class ButtonMediator;

class GameMain : public ve::Layer {
public:
    VE_CREATE_FUNC(GameMain)
    ~GameMain() override;

    // Loads the main scene file of GameScene::_houseIndex and becomes gameMainInstance.
    bool init() override;

    // Hides "biyan_mask", the closed-eyes overlay of the dress-up figure.
    void Renwuzhengyan();

    int getHouseIndex() const { return _houseIndex; }
    ve::Node* getMainNode() const { return _mainNode; }
    ButtonMediator* getMediator() const { return _mediator; }
    void setMediator(ButtonMediator* mediator) { _mediator = mediator; }
    ve::Node* getPhotoNode() const { return _photoNode; }
    void setPhotoNode(ve::Node* node) { _photoNode = node; }

    // The most recently initialised main layer (cleared when it goes).
    static GameMain* gameMainInstance;

private:
    int _houseIndex = 0;
    ve::Node* _mainNode = nullptr;
    ButtonMediator* _mediator = nullptr;  // not owned
    ve::Node* _photoNode = nullptr;       // not owned
};
