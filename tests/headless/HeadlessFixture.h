// Shared by the headless tests: a scratch folder with a small asset folder holding the splash picture,
// runs of the host session in this process, and readers for the trace and dump files it writes.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "host/desktop/Options.h"

class HostSession;

class HeadlessTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string& name) const { return (_dir / name).string(); }
    std::string assetFolder() const { return path("assets"); }
    void writeFile(const std::string& name, const std::string& text) const;
    // Parses the command line (the program name left out) with our asset folder in front.
    Options options(const std::vector<std::string>& args) const;
    // Launches a session and runs 1/60 s frames until it has finished; false if the launch failed.
    bool run(const Options& options, std::string* error = nullptr) const;
    // Runs frames (`frame`, else one 1/60 s advance) until the session has finished, for at most `limit`
    // seconds of its time; false and a test failure when it never does, so a run that cannot end fails
    // instead of spinning.
    static bool runToEnd(HostSession& session, double limit = 120, const std::function<void()>& frame = {});

    static std::vector<nlohmann::json> readTrace(const std::string& file);
    static nlohmann::json readJson(const std::string& file);
    // The trace lines of one event kind, optionally only those whose field has the given value.
    static std::vector<nlohmann::json> events(const std::vector<nlohmann::json>& trace, const std::string& ev,
                                              const std::string& field = {}, const std::string& value = {});

    static constexpr double FRAME = 1.0 / 60;

private:
    std::filesystem::path _dir;
};
