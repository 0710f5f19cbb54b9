// One item of an item strip: a small layer showing a copy of the item's picture (tag 111) with an
// optional overlay (tag 121, or the reward lock "getfree.png" with tag 1221), a top picture and a
// stand, sized so the strip can lay it out. It receives the strip's events through five virtual
// operations that do nothing here; GameListIconMediator forwards them to the room.
// Deliberately absent: a touch listener (the strip's table view takes the touches) and the mediator
// base's placement on stage (an item enters and leaves the stage as a plain node).
#pragma once
#include <string>

#include "engine/core/Create.h"
#include "game/mediator/GameMediator.h"

class ListIconMediator : public GameMediator {
public:
    VE_CREATE_FUNC(ListIconMediator)

    static constexpr int PICTURE_TAG = 111;
    static constexpr int OVERLAY_TAG = 121;
    static constexpr int LOCK_TAG = 1221;
    // The overlay file that marks an item as locked behind a rewarded advertisement.
    static constexpr const char* LOCK_FILE = "getfree.png";

    // ---- strip events, in slot order ----
    // The item was pulled out of the strip, moved, let go.
    virtual void onBeginTouch(ve::Touch* touch);
    virtual void onMoveTouch(ve::Touch* touch);
    virtual void onEndTouch(ve::Touch* touch);
    // A touch began on the item (pull-out strips only).
    virtual void onTouchBegan(ve::Touch* touch);
    // The item was tapped, or a touch that began on it in a pull-out strip ended; flag: the strip pulls out.
    virtual void onClick(bool flag);
    virtual std::string getFileName() const;
    virtual void setFileName(const std::string& name);

    // Builds the children from a template sprite; an empty file name means no such child. The template is
    // copied, never added.
    void addFileName(ve::Sprite* templateSprite, const std::string& overlayFile, const std::string& topFile,
                     const std::string& baseFile);

    // The picture (tag 111), or none.
    ve::Sprite* getPicture() const;
    // The overlay (tag 121) when there is one, else the picture.
    ve::Sprite* getActivePicture() const;
    // The reward lock (tag 1221) is on the item.
    bool hasLock() const;
    // The scale a pressed picture of this item goes back to: the one it was built with.
    float restingScaleOf(const ve::Sprite* sprite) const;

    void onEnter() override;
    void onExit() override;

    // The layer's touch handler keeps its name beside the strip event of the same name.
    using GameMediator::onTouchBegan;

protected:
    std::string _fileName;
    float _pictureRestingScale = 1;
};
