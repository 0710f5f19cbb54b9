#include "soak/SoakTest.h"

#include "soak/TrayRoom.h"

namespace soak {

void SoakTest::start(std::uint32_t seed, Rooms rooms, const std::string& size) {
    if (rooms == Rooms::TRAYS) TrayRoom::installForAllRooms();
    RandomTouchTest::start(seed, size);
}

std::string SoakTest::roomProblem(ButtonMediator* room) const {
    auto* tray = dynamic_cast<TrayRoom*>(room);
    return tray ? tray->settledProblem() : std::string();
}

} // namespace soak
