// The rooms' tool tables against the names in the asset manifests: a room's rows match none of another
// room's nodes, and the framework's own rows match no room's, so a tool is handled the same whichever
// table holds its rule (the framework once held all of them for every room).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "game/app/RoomTable.h"

namespace {

void collectNames(const nlohmann::json& value, std::set<std::string>& names) {
    if (value.is_object()) {
        for (const auto& [key, child] : value.items()) {
            if (key == "name" && child.is_string()) names.insert(child.get<std::string>());
            collectNames(child, names);
        }
    } else if (value.is_array()) {
        for (const auto& child : value) collectNames(child, names);
    }
}

std::set<std::string> manifestNames(const std::string& file) {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/assets/manifest/" + file);
    std::set<std::string> names;
    if (in) collectNames(nlohmann::json::parse(in, nullptr, false), names);
    return names;
}

const std::map<Room, const char*> kManifests = {{Room::Queen, "queen.json"},   {Room::DressUp, "dressup.json"},
                                                {Room::Doctor, "doctor.json"}, {Room::Music, "music.json"},
                                                {Room::Fox, "fox.json"}};

TEST(ToolTables, NoRoomsRowMatchesAnotherRoomsNodes) {
    std::map<Room, std::set<std::string>> names;
    for (const auto& [room, file] : kManifests) {
        names[room] = manifestNames(file);
        ASSERT_GT(names[room].size(), 10u) << file;
    }
    int rows = 0;
    for (const RoomRecord& record : RoomTable::builtIn()) {
        if (!record.tools) continue;
        for (const ToolRule& rule : *record.tools) {
            ++rows;
            for (const auto& [room, roomNames] : names) {
                if (room == record.room) continue;
                for (const std::string& name : roomNames)
                    EXPECT_FALSE(rule.matches(name)) << "room " << int(record.room) << "'s row \"" << rule.name
                                                     << "\" matches \"" << name << "\" of room " << int(room);
            }
        }
    }
    EXPECT_GT(rows, 40);
    for (const ToolRule& rule : frameworkTools())
        for (const auto& [room, roomNames] : names)
            for (const std::string& name : roomNames)
                EXPECT_FALSE(rule.matches(name)) << "the framework's row \"" << rule.name << "\" matches \"" << name
                                                 << "\" of room " << int(room);
}

// Every picture of a manifest, without its extension ("zhentoudonghua1_liaolishi.png" gives
// "zhentoudonghua1_liaolishi"): a tool may be named after the picture it is drawn with.
void collectPictures(const nlohmann::json& value, std::set<std::string>& names) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text.size() > 4 && text.compare(text.size() - 4, 4, ".png") == 0) names.insert(text.substr(0, text.size() - 4));
    } else if (value.is_object() || value.is_array()) {
        for (const auto& child : value) collectPictures(child, names);
    }
}

TEST(ToolTables, EachRoomsRowsMatchItsOwnToolsOrPictures) {
    // A row that matches nothing of its room is a rule for a tool the room does not have.
    for (const RoomRecord& record : RoomTable::builtIn()) {
        if (!record.tools) continue;
        std::set<std::string> own = manifestNames(kManifests.at(record.room));
        std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/assets/manifest/" + kManifests.at(record.room));
        collectPictures(nlohmann::json::parse(in, nullptr, false), own);
        for (const ToolRule& rule : *record.tools) {
            bool matched = false;
            for (const std::string& name : own) matched = matched || rule.matches(name);
            EXPECT_TRUE(matched) << "room " << int(record.room) << "'s row \"" << rule.name << "\" matches none of its nodes";
        }
    }
}

} // namespace
