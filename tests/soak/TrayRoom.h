// A stand-in for a room whose own mediator does not run yet: the framework's plain routing with the
// room's real tray scene file as its reader UI node, so random touches reach the drag, drop, hop and
// page paths with the tool names of that room. It adds no room rules of its own.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Create.h"
#include "game/mediator/ButtonMediator.h"

namespace soak {

class TrayRoom : public ButtonMediator {
public:
    VE_CREATE_FUNC(TrayRoom)
    void onEnter() override;
    // Loads the tray of GameScene::_houseIndex once, placed as that room places it.
    void onRun() override;

    void onVirtualDropBegin(ve::Touch* touch) override;
    void onVirtualDropEnd(ve::Touch* touch) override;
    void onVirtualEnd(ve::Touch* touch, const std::string& name) override;
    void onVirtualPage() override;

    // What the framework reported to the stand-ins of a run, so a run can tell that it reached the
    // drag, tap and page paths at all.
    struct Reports {
        int dragsBegun = 0, drops = 0, taps = 0, pageChanges = 0;
    };
    static Reports reports;

    // Empty when, with every gesture over, each tool of the tray is back where it was built and shown as
    // it was (but for the shadows that only a room shows again), and the tray rests on one of its pages.
    std::string settledProblem() const;

    // Puts this stand-in in place of the built-in mediator of every room that has a tray.
    static void installForAllRooms();

private:
    struct Tool {
        ve::Node* node;
        std::string name;
        ve::Vec2 position;
        bool visible;
    };
    void remember(ve::Node* node);

    bool _built = false;
    std::vector<Tool> _tools;
};

} // namespace soak
