#include "soak/TrayRoom.h"

#include "game/app/GameScene.h"
#include "game/app/RoomRegistry.h"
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
    if (_built) return;
    _built = true;
    for (const Tray& tray : kTrays) {
        if (tray.house != GameScene::_houseIndex) continue;
        if (ve::Node* ui = GameReaderManager::getNodeReaderFile(tray.file, tray.anchor, tray.scaleMode)) {
            addChild(ui);
            setReaderUINode(ui);
        }
    }
}

void TrayRoom::installForAllRooms() {
    reports = {};
    for (const Tray& tray : kTrays)
        RoomRegistry::setBuilder(tray.house, {[]() -> ButtonMediator* { return TrayRoom::create(); }, nullptr, nullptr});
}

} // namespace soak
