// Where the pictures of one run go when the player saves or mails one: the folder named with
// --pictures; else, for a headless run, a new temporary folder of its own, so that tests and tools
// never write into the user's pictures; else (a window) the user's pictures folder.
// A temporary folder that no picture went to is removed when the run ends. Left out: cleaning up
// after a run that was killed.
#pragma once
#include <optional>
#include <string>

struct Options;

class ExportFolder {
public:
    // For a headless run without --pictures this makes the temporary folder (in TMPDIR, else /tmp).
    ExportFolder(const Options& options, bool headless);
    ~ExportFolder();
    ExportFolder(const ExportFolder&) = delete;
    ExportFolder& operator=(const ExportFolder&) = delete;

    // The pictures root for the desktop host; none means the user's own pictures folder.
    const std::optional<std::string>& root() const { return _root; }
    bool isTemporary() const { return _temporary; }
    // False when the temporary folder could not be made (error() says why).
    bool isUsable() const { return _error.empty(); }
    const std::string& error() const { return _error; }
    // After the run: the line that tells where this run's pictures are, or empty when there is
    // nothing to tell (no temporary folder, or none was written). An unused temporary folder goes.
    std::string finish();

private:
    std::optional<std::string> _root;
    bool _temporary = false;
    bool _finished = false;
    std::string _error;
};
