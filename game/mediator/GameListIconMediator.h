// The item the rooms put in their strips: it hands the strip's events to its room's list hooks with
// its number and the picture concerned, lifts the touched picture above the rest of the item, hides it
// while it is pulled out and gives a pressed picture its normal look back. An item without a picture
// ignores every event; a locked item (the reward lock) reports only its taps.
// Deliberately absent: what a choice or a pull means (the room's hooks decide).
#pragma once
#include <string>

#include "engine/core/Create.h"
#include "game/mediator/ListIconMediator.h"

class ButtonMediator;

class GameListIconMediator : public ListIconMediator {
public:
    VE_CREATE_FUNC(GameListIconMediator)

    // z-order of a touched picture, above the item's other children.
    static constexpr int TOUCHED_Z_ORDER = 1119;

    // A new item with an extra reference for the caller (which setListView hands to the strip).
    static GameListIconMediator* initSprite(int number, ve::Sprite* templateSprite, const std::string& overlayFile,
                                            const std::string& topFile, const std::string& baseFile);

    virtual int getnum() const;
    virtual void setnum(int number);
    virtual bool getisvertical() const;
    virtual void setisvertical(bool vertical);
    // The room that receives the list hooks; not owned.
    virtual ButtonMediator* getparentNode() const;
    virtual void setparentNode(ButtonMediator* room);

    void onBeginTouch(ve::Touch* touch) override;
    void onMoveTouch(ve::Touch* touch) override;
    void onEndTouch(ve::Touch* touch) override;
    void onTouchBegan(ve::Touch* touch) override;
    void onClick(bool flag) override;
    using ListIconMediator::onTouchBegan;

    // Stops the sprite's actions, whitens it and shrinks it by 0.2 of scale over 0.2 s.
    void setSpriteRecoverTexture(ve::Sprite* sprite);

protected:
    int _num = 0;
    bool _isVertical = false;
    ButtonMediator* _parentNode = nullptr;
};
