#include "host/desktop/Script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/io/WholeFile.h"

namespace {

// Takes a whole blank-separated word before converting it, so "1.5s" is refused instead of being
// read as 1.5 with "s" left over.
bool readNumber(std::istringstream& in, double& value) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(value);
}

bool parseLine(const std::string& text, ScriptEvent& event, std::string& reason) {
    std::istringstream in(text);
    if (!readNumber(in, event.time) || event.time < 0) {
        reason = "expected a time in seconds, 0 or more";
        return false;
    }
    std::string verb;
    in >> verb;
    if (verb == "down" || verb == "move" || verb == "up") {
        event.kind = verb == "down" ? ScriptEvent::Kind::DOWN
                   : verb == "move" ? ScriptEvent::Kind::MOVE
                                    : ScriptEvent::Kind::UP;
        double x = 0, y = 0;
        if (!readNumber(in, x) || !readNumber(in, y)) {
            reason = "'" + verb + "' needs X and Y";
            return false;
        }
        if (std::abs(x) > MAX_COORDINATE || std::abs(y) > MAX_COORDINATE) {
            reason = "X and Y must lie within " + std::to_string(int(MAX_COORDINATE)) + " points of the origin";
            return false;
        }
        event.point = ve::Vec2(float(x), float(y));
        std::string finger;
        if (in >> finger) {
            int id = -1;
            const auto [end, ec] = std::from_chars(finger.data(), finger.data() + finger.size(), id);
            if (ec != std::errc() || end != finger.data() + finger.size() || id < 0 || id > MAX_FINGER) {
                reason = "the finger '" + finger + "' must be a whole number from 0 to " + std::to_string(MAX_FINGER);
                return false;
            }
            event.finger = id;
        }
    } else if (verb == "key") {
        std::string key;
        in >> key;
        if (key != "back") {
            reason = "the only key is 'back'";
            return false;
        }
        event.kind = ScriptEvent::Kind::KEY_BACK;
    } else if (verb == "pause") {
        event.kind = ScriptEvent::Kind::PAUSE;
    } else if (verb == "resume") {
        event.kind = ScriptEvent::Kind::RESUME;
    } else {
        reason = verb.empty() ? "missing event after the time"
                              : "unknown event '" + verb + "' (down, move, up, key back, pause, resume)";
        return false;
    }
    std::string extra;
    if (in >> extra) {
        reason = "unexpected '" + extra + "' at the end";
        return false;
    }
    return true;
}

} // namespace

bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error,
                 std::vector<std::string>* warnings) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    double latestTime = 0;  // the latest time so far, and its line
    int latestLine = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Comments are cut before the blank test, so a line with only a comment is skipped but
        // still counted in number.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        ScriptEvent event;
        event.line = number;
        std::string reason;
        if (!parseLine(line, event, reason)) {
            error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
        if (latestLine > 0 && event.time < latestTime && warnings) {
            std::ostringstream text;
            text << "line " << number << ": time " << event.time << " is before the time " << latestTime
                 << " of line " << latestLine << " above it, so it waits for that line";
            warnings->push_back(text.str());
        }
        // The latestLine test records the first event even at time 0, which is not greater than
        // the starting value.
        if (latestLine == 0 || event.time > latestTime) {
            latestTime = event.time;
            latestLine = number;
        }
        events.push_back(event);
    }
    return true;
}

bool loadScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error,
                std::vector<std::string>* warnings) {
    std::string text;
    const ve::WholeFile::Result read = ve::WholeFile::read(path, text);
    if (read == ve::WholeFile::Result::FOLDER) {
        error = "the script '" + path + "' is a folder, not a file";
        return false;
    }
    if (read != ve::WholeFile::Result::OK) {
        error = "cannot read the script '" + path + "': it " + ve::WholeFile::describe(read);
        return false;
    }
    if (!parseScript(text, events, error, warnings)) {
        error = "script '" + path + "' " + error;
        return false;
    }
    if (warnings)
        for (std::string& warning : *warnings) warning = "script '" + path + "' " + warning;
    return true;
}
