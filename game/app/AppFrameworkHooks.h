// The shell's answers to the interaction framework: the room now shown, the game scene's menu and its
// two flags, the menu's touch handling, and whether the doctor room runs. The game scene installs it
// when it is first built; it holds no state of its own, so one object serves the whole run.
#pragma once
#include "game/mediator/FrameworkHooks.h"

class AppFrameworkHooks : public FrameworkHooks {
public:
    // Installs the shell's hooks (again, if a test put its own in meanwhile).
    static void installShell();
    static AppFrameworkHooks* instance();

    int houseIndex() const override;
    ve::Layer* menuLayer() const override;
    bool menuDressUpFlag() const override;
    bool menuBackButtonFlag() const override;
    bool menuButton(ve::Layer* menu, ve::Touch* touch, bool closeRequest, bool dressUpFlag,
                    bool withBackButton) override;
    bool isDoctorRoomRunning() const override;
};
