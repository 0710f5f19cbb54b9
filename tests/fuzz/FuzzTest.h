// Shared frame of the fuzz tests, on top of the private asset folder and collected log lines of every
// test. Each test feeds many damaged files to one reader; each file is a "case": its log lines are
// counted on their own, the engine's caches and objects are dropped after it, and a watchdog names the
// case if it hangs. Sanitizer reports also name the case they died in, and each test ends with a leak
// check so that a leak is pinned to the format that made it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/Mutator.h"
#include "support/AssetFolderTest.h"

namespace ve {
class Node;
class OffscreenTarget;
class Scene;
} // namespace ve

namespace fuzz {

class FuzzTest : public AssetFolderTest {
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

    using AssetFolderTest::step;
    using AssetFolderTest::writeAsset;
    using AssetFolderTest::writePicture;

    // A running scene to put loaded nodes in, so their updates run; made on first use in a case.
    ve::Scene* stage();
    // Draws the node and its children into a small software canvas, as the headless frame does.
    void draw(ve::Node* node);

private:
    ve::Scene* _stage = nullptr;
    std::unique_ptr<ve::OffscreenTarget> _canvas;
};

// "n line(s): ..." for failure messages.
std::string describe(const std::vector<std::string>& lines);

} // namespace fuzz
