/*
 * Describes the example room in a record whose functions reach the running room through
 * ExampleRoom's static pointer, and whose tools point at the static table that exampleTools
 * returns.
 */
#include "game/rooms/example/ExampleRoomRecord.h"

#include "game/rooms/example/ExampleRoom.h"

RoomRecord exampleRoomRecord() {
    return {
        .room = Room::Example,
        .pageMax = 1,
        .create = []() -> ButtonMediator* { return ExampleRoom::create(); },
        .isRunning = [] { return ExampleRoom::running != nullptr; },
        .resetClassState = [] { ExampleRoom::resetClassState(); },
        .tools = &exampleTools(),
        .withInterlude = false,
    };
}
