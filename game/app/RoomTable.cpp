/*
 * Looks up a house number's record in two layers: a map of replacements that can change during the
 * run, then a sorted list of built-in records made once. Creating a mediator and asking whether a
 * room runs both start from that lookup, so a replacement counts from the next call on. Resetting
 * class state walks both layers instead.
 */
#include "game/app/RoomTable.h"

#include <algorithm>
#include <map>

#include "game/app/SelectionRoomRecord.h"
#include "game/mediator/ButtonMediator.h"
#include "game/rooms/doctor/DoctorRoomRecord.h"
#include "game/rooms/dressup/DressUpRoomRecord.h"
#include "game/rooms/example/ExampleRoomRecord.h"
#include "game/rooms/fox/FoxRoomRecord.h"
#include "game/rooms/music/MusicRoomRecord.h"
#include "game/rooms/queen/QueenRoomRecord.h"

namespace {

ButtonMediator* plainRoom() { return ButtonMediator::create(); }

std::map<int, RoomRecord>& replacements() {
    static std::map<int, RoomRecord> records;
    return records;
}

} // namespace

const std::vector<RoomRecord>& RoomTable::builtIn() {
    // Built on the first call; the sort makes the order written below irrelevant to callers.
    static const std::vector<RoomRecord> records = [] {
        std::vector<RoomRecord> list = {queenRoomRecord(), dressUpRoomRecord(), doctorRoomRecord(),
                                        selectionRoomRecord(), musicRoomRecord(), foxRoomRecord()};
        std::sort(list.begin(), list.end(), [](const RoomRecord& a, const RoomRecord& b) { return a.room < b.room; });
        return list;
    }();
    return records;
}

RoomRecord RoomTable::record(int house) {
    if (auto it = replacements().find(house); it != replacements().end()) return it->second;
    for (const RoomRecord& record : builtIn())
        if (int(record.room) == house) return record;
    RoomRecord plain;
    // The number is kept, so house 40 without a record gives a plain one whose room is still 40.
    plain.room = Room(house);
    plain.create = plainRoom;
    return plain;
}

ButtonMediator* RoomTable::createMediator(int house) {
    const RoomRecord entry = record(house);
    ButtonMediator* mediator = entry.create ? entry.create() : plainRoom();
    // The record's tools are set even when the plain mediator stands in for a missing builder.
    if (mediator) mediator->setToolTable(entry.tools);
    return mediator;
}

bool RoomTable::isRunning(Room room) {
    const RoomRecord entry = record(room);
    return entry.isRunning && entry.isRunning();
}

void RoomTable::setRecord(RoomRecord record) { replacements()[int(record.room)] = std::move(record); }

void RoomTable::restoreBuiltIn() { replacements().clear(); }

void RoomTable::resetClassState() {
    // The example room is no built-in room, but its class-wide state joins the reset all the same.
    if (const auto reset = exampleRoomRecord().resetClassState) reset();
    for (const RoomRecord& record : builtIn())
        if (record.resetClassState) record.resetClassState();
    // A built-in room that has been replaced gets both resets, the built-in one first.
    for (const auto& [house, record] : replacements())
        if (record.resetClassState) record.resetClassState();
}
