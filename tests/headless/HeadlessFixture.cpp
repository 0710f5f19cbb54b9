/*
 * Gives each test its own scratch folder and a clean set of process-wide game state, and drives
 * host sessions inside the test process. SetUp builds the folder and resets the singletons, and
 * TearDown resets them again and deletes the folder. In between, a test turns arguments into
 * Options, runs a session to its end and reads back the files it wrote. Trace lines are parsed
 * first and then filtered by kind.
 */
#include "HeadlessFixture.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Image.h"
#include "game/app/GameReset.h"
#include "host/desktop/HostSession.h"

void HeadlessTest::SetUp() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised tests have slashes in their names, which would otherwise turn into nested
    // folders.
    for (char& c : name)
        if (c == '/') c = '_';
    // The process id keeps test programs running at the same time apart, and the test name keeps
    // the tests of one process apart.
    _dir = std::filesystem::temp_directory_path() / ("velmora_" + std::to_string(getpid()) + "_" + name);
    // Process ids are reused, so a folder left by an earlier run that did not reach TearDown may
    // still be here.
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir / "assets");
    // The splash picture at its reference size, so that at scale 1 it covers a 640 x 960 window exactly.
    ve::Image splash;
    ASSERT_TRUE(splash.initWithColor(640, 960, 200, 120, 40, 255));
    ASSERT_TRUE(splash.saveToFile(path("assets/Default.png")));
    ve::log::setStderrEnabled(false);
    // Each run starts from the class-wide state of a fresh process.
    ve::Director::getInstance()->reset();
    GameReset::resetAll();
}

void HeadlessTest::TearDown() {
    ve::Director::getInstance()->reset();
    GameReset::resetAll();
    ve::log::setStderrEnabled(true);
    std::filesystem::remove_all(_dir);
}

void HeadlessTest::writeFile(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the text is on file before a
    // session opens it.
    std::ofstream(path(name), std::ios::binary) << text;
}

Options HeadlessTest::options(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {"--headless", "--assets", assetFolder()};
    all.insert(all.end(), args.begin(), args.end());
    Options parsed;
    std::string error;
    EXPECT_TRUE(parseOptions(all, parsed, error)) << error;
    return parsed;
}

bool HeadlessTest::run(const Options& options, std::string* error) const {
    HostSession session(options);
    if (!session.launch()) {
        if (error) *error = session.error();
        return false;
    }
    return runToEnd(session);
}

bool HeadlessTest::runToEnd(HostSession& session, double limit, const std::function<void()>& frame) {
    while (!session.finished()) {
        // The limit counts the session's time, not the clock on the wall. A callback that does not
        // advance the session would therefore loop here for ever.
        if (session.time() >= limit) {
            ADD_FAILURE() << "the run had not finished after " << limit << " s of its time";
            return false;
        }
        if (frame)
            frame();
        else
            session.advance(float(FRAME));
    }
    return true;
}

std::vector<nlohmann::json> HeadlessTest::readTrace(const std::string& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // With exceptions off, bad text gives a discarded value. It fails the test, but the lines
        // after it are still read.
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << "not JSON: " << line;
        if (!parsed.is_discarded()) lines.push_back(parsed);
    }
    return lines;
}

nlohmann::json HeadlessTest::readJson(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << file << " is not JSON";
    return parsed;
}

std::vector<nlohmann::json> HeadlessTest::events(const std::vector<nlohmann::json>& trace, const std::string& ev,
                                                 const std::string& field, const std::string& value) {
    std::vector<nlohmann::json> out;
    // An empty field name accepts each line of the kind. A field that is asked for must hold text:
    // value() throws when it finds another type, such as a number.
    for (const auto& line : trace)
        if (line.value("ev", "") == ev && (field.empty() || line.value(field, "") == value)) out.push_back(line);
    return out;
}
