// Shared frame of the fuzz tests. Each test feeds many damaged files to one reader; each file is a
// "case": its log lines are counted on their own, the engine's caches and objects are dropped after it,
// and a watchdog names the case if it hangs. Sanitizer reports also name the case they died in, and
// each test ends with a leak check so that a leak is pinned to the format that made it.
// Files are written into a private asset folder that is the only search folder.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/Mutator.h"

namespace ve {
class Node;
class OffscreenTarget;
class Scene;
} // namespace ve

namespace fuzz {

class FuzzTest : public ::testing::Test {
public:
    FuzzTest();
    ~FuzzTest() override;
    void SetUp() override;
    void TearDown() override;

    // Starts a case: its log lines start empty, and the label names it to the watchdog and sanitizers.
    void begin(const std::string& label);
    // Ends a case: every node, texture, sheet frame and released object it made is let go.
    void end();
    // Runs `body` as one case per mutant, with the mutant's label as trace.
    void forEach(const std::vector<Mutant>& mutants, const std::function<void(const Mutant&)>& body);

    void writeAsset(const std::string& name, const std::string& bytes);
    void writePicture(const std::string& name, int width, int height);

    // A running scene to put loaded nodes in, so their updates run; made on first use in a case.
    ve::Scene* stage();
    // Runs frames of 1/60 s (updates, actions, release pool).
    void step(int frames);
    // Draws the node and its children into a small software canvas, as the headless frame does.
    void draw(ve::Node* node);

    // Lines logged during the current case.
    std::vector<std::string> logs;
    std::filesystem::path dir;

private:
    std::vector<std::string> _savedPaths;
    int _logHandle = 0;
    ve::Scene* _stage = nullptr;
    std::unique_ptr<ve::OffscreenTarget> _canvas;
};

// "n line(s): ..." for failure messages.
std::string describe(const std::vector<std::string>& lines);

} // namespace fuzz
