// Running the built program from a test: spawn it with arguments and extra environment, wait for it
// with a time limit, and a picture pattern of coloured blocks to recognise in its screenshots.
#pragma once
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RenderFixture.h"
#include "engine/io/PngCodec.h"

extern char** environ;

namespace rt {

inline std::string programPath() { return std::string(VELMORA_BUILD_DIR) + "/host/desktop/velmora"; }

// Starts a program; `environment` entries ("NAME=value") replace or add to the test's own.
inline pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const std::string& mine : environment)
            replaced |= entry.substr(0, entry.find('=') + 1) == mine.substr(0, mine.find('=') + 1);
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// The exit status, or none when it did not end in time (it is then killed).
inline std::optional<int> waitFor(pid_t pid, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return std::nullopt;
}

inline bool readPng(const std::string& file, Pixels& p) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !bytes.empty() && ve::PngCodec::decode(bytes.data(), bytes.size(), p.rgba, p.width, p.height);
}

// 80 × 80 blocks, each its own opaque colour.
constexpr int BLOCK = 80;
inline ve::Color4B blockColour(int x, int y) {
    int bx = x / BLOCK, by = y / BLOCK;
    return ve::Color4B(std::uint8_t(20 + bx * 30 % 230), std::uint8_t(10 + by * 20 % 230),
                       std::uint8_t((bx + by) % 2 ? 200 : 40), 255);
}
// Whether a picture position lies at least `margin` pixels inside its block.
inline bool insideBlock(float x, float y, float margin) {
    auto inside = [&](float v) {
        float within = v - BLOCK * std::floor(v / BLOCK);
        return within >= margin && within <= BLOCK - margin;
    };
    return inside(x) && inside(y);
}

} // namespace rt
