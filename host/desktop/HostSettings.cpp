/*
 * Turns a JSON object of host settings into values on the game's data and reward state. Every
 * entry is checked before the first is applied, and the second pass relies on that check for its
 * types and keys. Reading from a file only adds the path to the error text.
 */
#include "host/desktop/HostSettings.h"

#include <climits>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/io/WholeFile.h"
#include "game/services/ADManager.h"
#include "game/services/GameData.h"

namespace {

using Setter = void (GameData::*)(std::string);

// Maps a text key to the member function that stores it; a new text setting needs only a row here.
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

const char* const REWARD_READY = "rewardReady";
const char* const REWARD_COUNT = "rewardCount";

// Why the value of `key` is refused, or empty when it is fine.
std::string refusal(const std::string& key, const nlohmann::json& value) {
    if (key == REWARD_READY) return value.is_boolean() ? "" : "'" + key + "' must be true or false";
    if (key == REWARD_COUNT) {
        // The parser marks whole numbers from 0 up as unsigned, so -1 and 3.0 are refused. The
        // upper bound makes the later conversion to int fit: 2147483647 passes, 2147483648 does
        // not.
        const bool whole = value.is_number_unsigned() && value.get<unsigned long long>() <= INT_MAX;
        return whole ? "" : "'" + key + "' must be a whole number from 0";
    }
    if (!setters().contains(key)) return "unknown key '" + key + "'";
    return value.is_string() ? "" : "'" + key + "' must be a text";
}

} // namespace

bool applyHostSettingsText(const std::string& json, std::string& error) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's own words carry the line and column; its exception id is of no use to a reader.
        std::string what = e.what();
        if (const auto close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
            what.erase(0, close + 2);
        error = "not a JSON object: " + what;
        return false;
    }
    if (!document.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Checked in full first, so that a bad file changes nothing.
    for (const auto& [key, value] : document.items()) {
        error = refusal(key, value);
        if (!error.empty()) return false;
    }
    GameData* data = GameData::getInstance();
    // Both start from the present state, so a file that names just one of the two keys leaves the
    // other as it was.
    bool ready = ADManager::getCacheRewardState();
    int count = ADManager::rewardCount;
    for (const auto& [key, value] : document.items()) {
        if (key == REWARD_READY) ready = value.get<bool>();
        else if (key == REWARD_COUNT) count = value.get<int>();
        else (data->*setters().at(key))(value.get<std::string>());
    }
    // The two reward values are set by one call, so they are gathered in the loop and passed on
    // after it.
    ADManager::setRewardCacheState(ready, count);
    return true;
}

bool applyHostSettingsFile(const std::string& path, std::string& error) {
    std::string text;
    if (const ve::WholeFile::Result read = ve::WholeFile::read(path, text); read != ve::WholeFile::Result::OK) {
        error = "cannot read the settings '" + path + "': it " + ve::WholeFile::describe(read);
        return false;
    }
    if (!applyHostSettingsText(text, error)) {
        error = "settings '" + path + "': " + error;
        return false;
    }
    return true;
}
