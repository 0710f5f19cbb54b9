// The seam between the interaction framework and the application shell.
//
// The routing offers every touch to the in-room menu before it looks at the room. The menu belongs to
// the game scene, which the framework must not know. The shell derives from FrameworkHooks, answers
// these questions from its own state and installs the object at start-up; until then the defaults
// below apply, so the framework runs (and is tested) on its own: no menu (no touch is taken by it, no
// back button, no offset), no backdrop, and no room that frees reward locks on a tap.
//
// What the shell is expected to answer:
//   menuLayer()            the game scene's in-room menu layer, or none
//   menuDressUpFlag()      the game scene's first menu flag (the dress-up flag handed to the menu)
//   menuBackButtonFlag()   the game scene's second menu flag (the menu shows its back button)
//   menuButton(...)        calls the menu's own menuButton(touch, closeRequest, dressUpFlag,
//                          withBackButton) on `menu` and returns its answer; false for no menu
//   rewardLockTapShowsAdvert()  whether the room now running frees a reward-locked tool on a tap and
//                          shows a rewarded advertisement (the shell knows which rooms do)
// And what a room may reach of the shell, only through here:
//   backdropLayer()        the backdrop layer behind the room, or none
//   setPhotoNode(node)     the node the photo panel leaves in the picture (none: the shell's choice)
//   menuBackButton()       the menu's back button, or none; a room may hide it and stand in for it
//   menuOffsetY()          how far the menu is moved down for the banner (0 or negative), in points
//   setMenuShown(shown)    puts the menu in front and lets it take touches, or behind and locked
//
// Deliberately absent: anything about the rooms themselves (see RoomHooks.h) and any ownership: the
// installed object is not owned and must outlive its installation.
#pragma once

namespace ve {
class Layer;
class Node;
class Sprite;
class Touch;
}

class FrameworkHooks {
public:
    virtual ~FrameworkHooks();

    // The installed hooks, or the defaults when none are installed. Never none.
    static FrameworkHooks* get();
    // Not owned. None restores the defaults.
    static void install(FrameworkHooks* hooks);

    virtual ve::Layer* menuLayer() const;
    virtual bool menuDressUpFlag() const;
    virtual bool menuBackButtonFlag() const;
    virtual bool menuButton(ve::Layer* menu, ve::Touch* touch, bool closeRequest, bool dressUpFlag,
                            bool withBackButton);
    virtual bool rewardLockTapShowsAdvert() const;

    virtual ve::Node* backdropLayer() const;
    virtual void setPhotoNode(ve::Node* node);
    virtual ve::Sprite* menuBackButton() const;
    virtual float menuOffsetY() const;
    virtual void setMenuShown(bool shown);
};
