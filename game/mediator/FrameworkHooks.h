// The seam between the interaction framework and the application shell.
//
// The routing offers every touch to the in-room menu before it looks at the room. The menu belongs to
// the game scene, which the framework must not know. The shell derives from FrameworkHooks, answers
// these questions from its own state and installs the object at start-up; until then the defaults
// below apply, so the framework runs (and is tested) on its own: no menu (no touch is taken by it) and
// no room that frees reward locks on a tap.
//
// What the shell is expected to answer:
//   menuLayer()            the game scene's in-room menu layer, or none
//   menuDressUpFlag()      the game scene's first menu flag (the dress-up flag handed to the menu)
//   menuBackButtonFlag()   the game scene's second menu flag (the menu shows its back button)
//   menuButton(...)        calls the menu's own menuButton(touch, closeRequest, dressUpFlag,
//                          withBackButton) on `menu` and returns its answer; false for no menu
//   rewardLockTapShowsAdvert()  whether the room now running frees a reward-locked tool on a tap and
//                          shows a rewarded advertisement (the shell knows which rooms do)
//
// Deliberately absent: anything about the rooms themselves (see RoomHooks.h) and any ownership: the
// installed object is not owned and must outlive its installation.
#pragma once

namespace ve {
class Layer;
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
};
