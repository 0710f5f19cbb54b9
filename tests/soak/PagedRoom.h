// A small room for the reduced cases the random runs found: the doctor room's routing rules (a tray
// that scrolls sideways, tools pulled upward) in their normal state, with a three-page tray built in
// code (one tool in the middle of each page), counting what the framework reports to it.
#pragma once
#include "engine/core/Create.h"
#include "game/mediator/ButtonMediator.h"
#include "game/rooms/doctor/DoctorRouting.h"

namespace soak {

class PagedRoom : public ButtonMediator, public DoctorRouting {
public:
    VE_CREATE_FUNC(PagedRoom)
    bool init() override;
    int doctorStateType() const override { return 0; }
    bool doctorTouchBegan(ve::Touch*) override { return false; }
    ButtonMediator* doctorRoom() override { return this; }
    void onEnter() override;
    void onVirtualDropBegin(ve::Touch* touch) override;
    void onVirtualDropEnd(ve::Touch* touch) override;

    // Runs the doctor room (three tray pages) as this room for the rest of the test; `running` is
    // pointed at each new instance.
    static void install(PagedRoom** running);

    ve::Node* tool(int page) const;
    ve::Node* pages = nullptr;
    int dragsBegun = 0, drops = 0;

    static constexpr int HOUSE = 2;

private:
    void build();
};

} // namespace soak
