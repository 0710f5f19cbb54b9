// Puts a test's own mediator into a built-in room, keeping everything else the room's record says
// (music, files, pages, menu flags), so a probe sees the room exactly as the game builds it. Undone by
// RoomTable::restoreBuiltIn (the game's one reset does it).
#pragma once
#include <functional>

class ButtonMediator;

namespace support {

void replaceRoomMediator(int house, std::function<ButtonMediator*()> create,
                         std::function<void(ButtonMediator*)> afterInterlude = nullptr);

} // namespace support
