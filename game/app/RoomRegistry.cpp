#include "game/app/RoomRegistry.h"

#include <map>

#include "game/app/SelectScene.h"
#include "game/mediator/ButtonMediator.h"

namespace {

ButtonMediator* plainRoom() { return ButtonMediator::create(); }
ButtonMediator* selection() { return SelectScene::create(); }

// One entry per room. A room's own mediator replaces plainRoom here once it exists, for example
//   {6, {[]() -> ButtonMediator* { return FoxMediator::create(); },
//        [](ButtonMediator* m) { static_cast<FoxMediator*>(m)->initAnimation(); }, nullptr}},
// and the doctor room answers isRunning from its running-instance pointer.
const std::map<int, RoomBuilder>& builtInRooms() {
    static const std::map<int, RoomBuilder> rooms = {
        {0, {plainRoom, nullptr, nullptr}},  // queen's salon
        {1, {plainRoom, nullptr, nullptr}},  // dress-up room
        {2, {plainRoom, nullptr, nullptr}},  // doctor room
        {4, {selection, nullptr, nullptr}},  // room selection
        {5, {plainRoom, nullptr, nullptr}},  // instrument repair room
        {6, {plainRoom, nullptr, nullptr}},  // fox rescue room
    };
    return rooms;
}

std::map<int, RoomBuilder>& replacements() {
    static std::map<int, RoomBuilder> rooms;
    return rooms;
}

} // namespace

RoomBuilder RoomRegistry::builder(int house) {
    if (auto it = replacements().find(house); it != replacements().end()) return it->second;
    if (auto it = builtInRooms().find(house); it != builtInRooms().end()) return it->second;
    return {plainRoom, nullptr, nullptr};
}

ButtonMediator* RoomRegistry::createMediator(int house) {
    RoomBuilder entry = builder(house);
    return entry.create ? entry.create() : plainRoom();
}

bool RoomRegistry::isRunning(int house) {
    RoomBuilder entry = builder(house);
    return entry.isRunning && entry.isRunning();
}

void RoomRegistry::setBuilder(int house, RoomBuilder builder) { replacements()[house] = std::move(builder); }

void RoomRegistry::resetBuilders() { replacements().clear(); }
