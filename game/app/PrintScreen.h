// The photo panel: a full-window panel over the running scene that shows the room's picture framed on
// a white card, with a close button, a save-to-pictures button and a send-by-mail button. The banner
// is hidden while it is shown; closing it brings back the banner, asks for a full-screen advertisement
// and shows the room's controls again (the capture hid them).
// Deliberately absent: the capture and the export themselves (PrintScreenManager).
#pragma once
#include "engine/core/Create.h"
#include "game/mediator/GameMediator.h"

class PrintScreen : public GameMediator {
public:
    VE_CREATE_FUNC(PrintScreen)
    PrintScreen();

    void onEnter() override;
    void onExit() override;
    // Builds the panel and takes the picture.
    virtual void onRun();
    // The three buttons; a touch on none of them is not claimed.
    bool onTouchBegan(ve::Touch* touch, ve::Event* event) override;
    // A touch taken back by the system means nothing to the panel.
    void onTouchCancelled(ve::Touch* touch, ve::Event* event) override;

    ve::Sprite* getCloseButton() const { return _closeButton; }
    ve::Sprite* getPhotosButton() const { return _photosButton; }
    ve::Sprite* getEmailButton() const { return _emailButton; }

private:
    bool _built = false;
    ve::Sprite* _closeButton = nullptr;
    ve::Sprite* _photosButton = nullptr;
    ve::Sprite* _emailButton = nullptr;
};
