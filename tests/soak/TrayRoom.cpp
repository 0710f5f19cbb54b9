/*
 * Loads the real tray of the room being entered, notes how its nodes stand at the start, and later
 * compares the tray with those notes. onRun loads and remembers, the framework callbacks add to
 * counters that all instances share, and settledProblem makes the comparison once the gestures are
 * over. installForAllRooms has to run before the rooms are made, since it swaps this class in and
 * zeroes the counters.
 */
#include "soak/TrayRoom.h"

#include <cmath>

#include "game/app/GameScene.h"
#include "game/app/RoomTable.h"
#include "support/RoomProbe.h"
#include "game/mediator/ToolTable.h"
#include "game/services/GameReaderManager.h"

namespace soak {
namespace {

struct Tray {
    int house;
    const char* file;
    const char* anchor;
    int scaleMode;
};
// How each room places its tray.
constexpr Tray kTrays[] = {
    {0, "wanghou_dressup_ui.csb", "bottom", 2}, {1, "dressup_ui.csb", "left_center", 2},
    {2, "liliaoshi_ui.csb", "bottom", 2},       {5, "yueqi_ui.csb", "bottom", 2},
    {6, "dongwu_ui.csb", "bottom", 0},
};

} // namespace

TrayRoom::Reports TrayRoom::reports;

void TrayRoom::onVirtualDropBegin(ve::Touch*) { ++reports.dragsBegun; }
void TrayRoom::onVirtualDropEnd(ve::Touch*) { ++reports.drops; }
void TrayRoom::onVirtualEnd(ve::Touch*, const std::string&) { ++reports.taps; }
void TrayRoom::onVirtualPage() { ++reports.pageChanges; }

void TrayRoom::onEnter() {
    onRun();
    ButtonMediator::onEnter();
}

void TrayRoom::onRun() {
    // Set before the load, so onEnter and a separate call of onRun add one tray between them, and
    // a file that fails to load is not tried again.
    if (_built) return;
    _built = true;
    for (const Tray& tray : kTrays) {
        if (tray.house != GameScene::_houseIndex) continue;
        if (ve::Node* ui = GameReaderManager::getNodeReaderFile(tray.file, tray.anchor, tray.scaleMode)) {
            addChild(ui);
            setReaderUINode(ui);
            for (ve::Node* child : ui->getChildren()) remember(child);
        }
    }
}

// The stored pointers do not own the nodes, which must stay alive until settledProblem has run.
void TrayRoom::remember(ve::Node* node) {
    // The page container moves with the finger; its pages and tools must not.
    if (node->getName() != "page") _tools.push_back({node, node->getName(), node->getPosition(), node->isVisible()});
    for (ve::Node* child : node->getChildren()) remember(child);
}

std::string TrayRoom::settledProblem() const {
    std::string problems;
    for (const Tool& tool : _tools) {
        const ve::Vec2 at = tool.node->getPosition();
        if (std::fabs(at.x - tool.position.x) > 0.5f || std::fabs(at.y - tool.position.y) > 0.5f)
            problems += "'" + tool.name + "' moved from (" + std::to_string(tool.position.x) + "," +
                        std::to_string(tool.position.y) + ") to (" + std::to_string(at.x) + "," + std::to_string(at.y) + "); ";
        // The rooms bring back the shadows of these tools themselves once the tool has done its work.
        const bool roomsShadow = tool.name.size() > 1 && tool.name[0] == '_' &&
                                 tool_table::any(getToolTable(), tool.name.substr(1), &ToolRule::keepsShadowAtEnd);
        if (tool.node->isVisible() != tool.visible && !roomsShadow)
            problems += "'" + tool.name + "' is " + (tool.visible ? "hidden" : "shown") + "; ";
    }
    if (ve::Node* pages = getPageContainer()) {
        const float x = pages->getPositionX();
        const float page = -x / PAGE_WIDTH;
        // At x = -1.5 * PAGE_WIDTH the page is 1.5, half a page from a whole one, so it is
        // reported. With three pages, page 3 is whole but lies beyond the last one, 2, and is
        // reported too.
        if (std::fabs(page - std::round(page)) > 1e-3f || page < -1e-3f || page > float(getPageMaxNum() - 1) + 1e-3f)
            problems += "the tray rests between pages at x " + std::to_string(x) + "; ";
    }
    return problems;
}

void TrayRoom::installForAllRooms() {
    reports = {};
    for (const Tray& tray : kTrays)
        support::replaceRoomMediator(tray.house, []() -> ButtonMediator* { return TrayRoom::create(); });
}

} // namespace soak
