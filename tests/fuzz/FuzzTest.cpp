// The fuzz tests' shared frame; see FuzzTest.h.
#include "fuzz/FuzzTest.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "engine/core/Geometry.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/Watchdog.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_FUZZ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_FUZZ_ASAN 1
#endif
#endif

#ifdef VELMORA_FUZZ_ASAN
// No file of a few hundred bytes has a reason to make a reader ask for this much at once; a forged size
// that does is reported as a fault instead of quietly eating the machine's memory. The environment's
// ASAN_OPTIONS still take precedence.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "max_allocation_size_mb=256";
}
#endif

namespace fuzz {
namespace {

// Far beyond what any single case needs, even under the sanitizers; only a hang gets here.
constexpr unsigned kCaseSeconds = 20;

} // namespace

std::string describe(const std::vector<std::string>& lines) {
    std::string s = std::to_string(lines.size()) + " line(s)";
    for (const auto& line : lines) s += "\n  " + line;
    return s;
}

FuzzTest::FuzzTest() = default;
FuzzTest::~FuzzTest() = default;

void FuzzTest::SetUp() {
    AssetFolderTest::SetUp();
    ve::Random::seed(11);
    _canvas = std::make_unique<ve::OffscreenTarget>(48, 48);
    watchdog::install("fuzz case");
}

void FuzzTest::TearDown() {
    end();
    watchdog::mark(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + " (after its cases)", 0);
    _canvas.reset();
    AssetFolderTest::TearDown();
    EXPECT_EQ(watchdog::leaksNow(), 0) << "memory leaked by the cases of this test (report above)";
}

void FuzzTest::begin(const std::string& label) {
    // The cases come from fixed seeds, so the test on its own replays the case the watchdog or a
    // sanitizer stop names.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    watchdog::mark(std::string(test->name()) + ": " + label + "\nreplay: " + watchdog::thisProgram() +
                       " --gtest_filter='" + test->test_suite_name() + "." + test->name() + "'",
                   kCaseSeconds);
    _logs.clear();
}

void FuzzTest::end() {
    ve::Director::getInstance()->reset();
    _stage = nullptr;
}

void FuzzTest::forEach(const std::vector<Mutant>& mutants, const std::function<void(const Mutant&)>& body) {
    for (const Mutant& m : mutants) {
        SCOPED_TRACE(m.label);
        begin(m.label);
        body(m);
        end();
        if (::testing::Test::HasFatalFailure()) return;
    }
}

ve::Scene* FuzzTest::stage() {
    if (!_stage) {
        _stage = ve::Scene::create();
        ve::Director::getInstance()->runWithScene(_stage);
    }
    return _stage;
}

void FuzzTest::draw(ve::Node* node) {
    if (!node || !_canvas->isValid()) return;
    _canvas->begin(ve::Color4B(0, 0, 0, 0));
    node->visit(*_canvas->getRenderer(), ve::AffineTransform::IDENTITY, 255, ve::Color3B::WHITE);
    _canvas->end(true);
}

} // namespace fuzz
