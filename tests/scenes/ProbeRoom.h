// A room for the scene tests that counts the touches it is offered and shows a solid tray, so a test can
// see whether touches reach the room and whether the tray is in a picture. Put into a room with
// support::replaceRoomMediator.
#pragma once
#include "engine/core/Create.h"
#include "game/mediator/ButtonMediator.h"

namespace ve {
class Node;
}

namespace scenes {

class ProbeRoom : public ButtonMediator {
public:
    VE_CREATE_FUNC(ProbeRoom)
    void onEnter() override;
    void onRun() override;
    bool onTouchBegan(ve::Touch* touch, ve::Event* event) override;

    int touchesOffered = 0;
    int runs = 0;
    ve::Node* tray = nullptr;

    // Where the tray is drawn (window points) and its colour.
    static constexpr float TRAY_X = 384, TRAY_Y = 80, TRAY_SIDE = 120;
    static constexpr unsigned char TRAY_RGB[3] = {255, 0, 255};
};

} // namespace scenes
