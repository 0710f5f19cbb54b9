#include "host/desktop/HostSettings.h"

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/services/GameData.h"

namespace {

using Setter = void (GameData::*)(std::string);

const std::map<std::string, Setter>& setters() {
    static const std::map<std::string, Setter> table = {
        {"appUrl", &GameData::setappurl},
        {"bannerId", &GameData::setbannerid},
        {"admobId", &GameData::setamobid},
        {"chartboostId", &GameData::setcbid},
        {"chartboostSignature", &GameData::setcbsig},
        {"mobileCoreId", &GameData::setmobilecoreid},
        {"uaCode", &GameData::setUACode},
    };
    return table;
}

} // namespace

bool applyHostSettingsText(const std::string& json, std::string& error) {
    const auto document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Checked in full first, so that a bad file changes nothing.
    for (const auto& [key, value] : document.items()) {
        if (!setters().contains(key)) {
            error = "unknown key '" + key + "'";
            return false;
        }
        if (!value.is_string()) {
            error = "'" + key + "' must be a text";
            return false;
        }
    }
    GameData* data = GameData::getInstance();
    for (const auto& [key, value] : document.items()) (data->*setters().at(key))(value.get<std::string>());
    return true;
}

bool applyHostSettingsFile(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the settings '" + path + "'";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!applyHostSettingsText(text.str(), error)) {
        error = "settings '" + path + "': " + error;
        return false;
    }
    return true;
}
