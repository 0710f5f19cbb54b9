// Dragging a tool. While a tool is dragged it is hidden and a separate picture, the drop icon, follows
// the finger at a per-tool grab offset and carrying angle (the room's tool table, ToolTable.h); the
// room watches through three hooks and decides what the drop does. Unless the room accepts the drop (onEndCallBackManural, adsorbDropIcon),
// the icon flies back to the tool when the finger lifts and the tool is shown again.
// Also a small star burst the rooms use to reward a finished step, and the list type the dress-up room
// and the queen's salon share. All positions are world points; the layer is assumed at the origin.
// Deliberately absent: deciding when a touch becomes a drag (ButtonMediator does that).
#pragma once
#include <functional>

#include "engine/core/Geometry.h"
#include "game/mediator/GameMediator.h"
#include "game/mediator/ToolTable.h"

class DropMediator : public GameMediator {
public:
    VE_CREATE_FUNC(DropMediator)

    // The type of the item list on screen; the framework itself never reads it.
    static int _curListType;

    // The return flight of the icon; rooms may replace it.
    virtual void onDropEndBegin();
    virtual ve::Sprite* getDropIcon() const;
    virtual void setDropIcon(ve::Sprite* icon);
    virtual ve::Node* getDropTargetNode() const;
    virtual void setDropTargetNode(ve::Node* node);
    virtual ve::Node* getUserDataNode() const;
    virtual void setUserDataNode(ve::Node* node);
    // Right after the drag started, on every move while the icon is visible, once at the drop.
    virtual void onVirtualDropBegin(ve::Touch* touch);
    virtual void onVirtualDropMove(ve::Touch* touch);
    virtual void onVirtualDropEnd(ve::Touch* touch);

    void onEnter() override;
    void onExit() override;

    // Starts a drag of the drop target node; nothing without one.
    void onDropBegin(ve::Touch* touch);
    void onDropMove(ve::Touch* touch);
    // Reports the drop to the room, then starts the return.
    void onDropEnd(ve::Touch* touch);
    // Ends a drag normally: icon gone, tool shown.
    void onDropEndCallBack();
    // Ends a drag at once, leaving the tool hidden (it has done its work).
    void onEndCallBackManural();
    // Snaps the icon onto `node` (a plain move, or one that also fits size and angle), runs
    // `callback`, then ends the drag as onEndCallBackManural does and clears the click target.
    void adsorbDropIcon(ve::Node* node, std::function<void()> callback, bool moveOnly);
    // Builds the drop icon for `tool` under the finger.
    void addDropIcon(ve::Node* tool, const ve::Vec2& finger);
    // Stops the icon's lift out of the tray where it is, so that a move of the room's own lands
    // where it aims (the snap and the flight home do this themselves).
    void stopPickUpMotion();

    // A star burst from "cloth_stars.plist" at `position` in `parent`, with its sound.
    void yanhuaParticleEffect(ve::Node* parent, const ve::Vec2& position);
    // Passes the touch to the in-room menu with every flag set (a close request).
    void setMenuLayerTouch(ve::Layer* menu, ve::Touch* touch);

    // The running room's tools (from its record); none: the framework's own rules alone. Not owned.
    void setToolTable(const ToolTable* tools) { _toolTable = tools; }
    const ToolTable* getToolTable() const { return _toolTable; }

    bool isDropEnabled() const { return _isDropEnabled; }
    bool isPickUpAnimated() const { return _isPickUpAnimated; }
    // In reference-canvas points.
    const ve::Vec2& getGrabOffset() const { return _grabOffset; }

protected:
    bool _isDropEnabled = false;
    bool _isPickUpAnimated = true;
    // Held while the drag lasts so that a room removing it early leaves no dangling pointer.
    ve::RefPtr<ve::Sprite> _dropIcon;
    ve::Node* _dropTargetNode = nullptr;
    ve::Node* _userDataNode = nullptr;
    ve::Vec2 _grabOffset;
    const ToolTable* _toolTable = nullptr;

    // Whether a row of the tool tables matching `tool` sets `flag`.
    bool toolHas(const std::string& tool, bool ToolRule::*flag) const {
        return tool_table::any(_toolTable, tool, flag);
    }

private:
    void removeDropIcon();
};
