// A small room for the reduced cases the random runs found: the plain routing with a three-page tray
// built in code (one tool in the middle of each page), counting what the framework reports to it.
#pragma once
#include "engine/core/Create.h"
#include "game/mediator/ButtonMediator.h"

namespace soak {

class PagedRoom : public ButtonMediator {
public:
    VE_CREATE_FUNC(PagedRoom)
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
