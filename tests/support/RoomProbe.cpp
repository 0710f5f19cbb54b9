/*
 * Edits a copy of the room's record, which takes effect only through setRecord; isRunning is
 * cleared, so the built-in room's check is not kept.
 */
#include "support/RoomProbe.h"

#include "game/app/RoomTable.h"

namespace support {

void replaceRoomMediator(int house, std::function<ButtonMediator*()> create,
                         std::function<void(ButtonMediator*)> afterInterlude) {
    RoomRecord record = RoomTable::record(house);
    record.create = std::move(create);
    record.afterInterlude = std::move(afterInterlude);
    record.isRunning = nullptr;
    RoomTable::setRecord(std::move(record));
}

} // namespace support
