// The shell's answers to the interaction framework: the game scene's menu and its two flags, the
// menu's touch handling, whether the room that frees reward locks on a tap (the doctor room) runs, and
// the backdrop, photo node, menu back button, banner offset and menu state the rooms reach through it.
// The game scene installs it when it is first built; it holds no state of its own, so one object
// serves the whole run.
#pragma once
#include "game/mediator/FrameworkHooks.h"

class AppFrameworkHooks : public FrameworkHooks {
public:
    // Installs the shell's hooks (again, if a test put its own in meanwhile).
    static void installShell();
    static AppFrameworkHooks* instance();

    ve::Layer* menuLayer() const override;
    bool menuDressUpFlag() const override;
    bool menuBackButtonFlag() const override;
    bool menuButton(ve::Layer* menu, ve::Touch* touch, bool closeRequest, bool dressUpFlag,
                    bool withBackButton) override;
    bool rewardLockTapShowsAdvert() const override;
    ve::Node* backdropLayer() const override;
    void setPhotoNode(ve::Node* node) override;
    ve::Sprite* menuBackButton() const override;
    float menuOffsetY() const override;
    void setMenuShown(bool shown) override;
};
