// Where the desktop user keeps pictures: the XDG pictures directory as the user-dirs file names it
// ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs), else ~/Pictures.
// Only the two forms that file is written in are understood: "$HOME/..." and an absolute path;
// anything else falls back to ~/Pictures. Nothing is created here.
#pragma once
#include <functional>
#include <string>

// Reads one environment variable (null when unset), so tests can supply their own environment.
using EnvironmentLookup = std::function<const char*(const char* name)>;

std::string picturesFolder(const EnvironmentLookup& environment);
// From the process environment.
std::string picturesFolder();
