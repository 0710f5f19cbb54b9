/*
 * Finds the user's pictures folder by reading the user-dirs file as text, without running a shell.
 * The home folder is settled first, since both the default place of that file and its $HOME values
 * depend on it. The result is only a path; whether it exists is not checked.
 */
#include "host/desktop/PicturesFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace {

// An empty HOME counts as unset. The password entry of the real user id comes next, then the root
// folder, so the result is not empty.
std::string homeFolder(const EnvironmentLookup& environment) {
    if (const char* home = environment("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

std::string trim(const std::string& text) {
    auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// The value as the shell would read it: quotes removed, backslash escapes resolved; $HOME kept as is.
std::string unquote(const std::string& raw) {
    std::string value;
    bool quoted = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && i + 1 < raw.size()) {
            // The escaped character is taken literally, so an escaped quote does not toggle
            // quoted. A backslash at the very end has nothing to escape and is kept.
            value += raw[++i];
        } else if (c == '#' && !quoted) {
            break;
        } else {
            value += c;
        }
    }
    return trim(value);
}

// The folder the config names, or empty when it names none we understand.
std::string fromUserDirs(const std::string& configFile, const std::string& home) {
    // If the file cannot be opened, the loop never runs and the empty result selects the default.
    std::ifstream in(configFile);
    std::string line, found;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.rfind(key, 0) != 0) continue;
        std::string value = unquote(line.substr(key.size()));
        // The slash keeps "$HOMEWORK/x" from matching. Dropping the 5 characters of "$HOME" turns
        // "$HOME/Pics" into "/home/user/Pics" for the home "/home/user".
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0)
            found = home + value.substr(5);
        else if (!value.empty() && value[0] == '/')
            found = value;
        else
            found.clear();  // a later line replaces an earlier one, as when the shell sources the file
    }
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    return found;
}

} // namespace

std::string picturesFolder(const EnvironmentLookup& environment) {
    std::string home = homeFolder(environment);
    std::string configHome;
    // A relative XDG_CONFIG_HOME is ignored, as if unset.
    if (const char* config = environment("XDG_CONFIG_HOME"); config && config[0] == '/')
        configHome = config;
    else
        configHome = home + "/.config";
    std::string named = fromUserDirs(configHome + "/user-dirs.dirs", home);
    return named.empty() ? home + "/Pictures" : named;
}

std::string picturesFolder() {
    return picturesFolder([](const char* name) { return std::getenv(name); });
}
