// The command line of the desktop program: what a run should do, as parsed from its arguments.
// Parsing only checks the form of each option; files named by options are read when the run starts.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

struct TimedFile {
    double time = 0;
    std::string path;
};

struct Options {
    bool help = false;
    bool headless = false;
    std::optional<ve::Size> size;
    std::vector<std::string> assets;
    std::optional<double> seconds;
    std::string script;
    std::string trace;
    std::vector<TimedFile> dumps;
    std::vector<TimedFile> screenshots;
    std::optional<std::uint32_t> seed;
    std::string preview;
    std::string settings;
    std::string frameTimes;  // headless: draw every frame and write its times here
    bool framePace = false;  // with frameTimes: frames 1/60 s of wall clock apart
    bool frameCpu = false;   // with frameTimes: the main thread's processor time too
    std::string pictures;    // where saved and mailed pictures go; empty: the run's own default
    bool verbose = false;    // debug lines on standard error
};

// The arguments after the program name. False with a one-line reason on the first bad argument.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
// The files and folders the options name, as far as they can be checked before a run: each --assets
// must be an existing folder, and --pictures no file. False with a one-line reason on the first that
// is not.
bool checkOptionFiles(const Options& options, std::string& error);
// The text of --help.
std::string helpText();
