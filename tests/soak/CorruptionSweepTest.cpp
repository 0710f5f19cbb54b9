// The corruption sweep, on demand: every file of the asset pack broken in turn, three ways (cut to
// half, bytes flipped, all zeros), and for each the whole game walked with real touches: the title, the
// selection, then every room of the table of rooms with a few random gestures and the way out to the
// selection and the title. A broken file may cost its picture, sound or scene, and a log line, but never
// a crash, a sanitizer report, a hang or a dead end (a room that cannot be reached, or left).
//
//     VELMORA_SWEEP=FIRST:COUNT    files FIRST onwards of the pack's sorted list ("all" for every file)
//
// Each failure names the file, the way and the command that replays it; the sweep goes on and lists them
// all at the end. scripts/sweep.sh runs the pack in slices side by side.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "game/app/RoomTable.h"
#include "soak/BrokenAsset.h"
#include "soak/SoakTest.h"

namespace soak {
namespace {

constexpr int kGesturesPerRoom = 4;


std::vector<std::filesystem::path> packFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(ve::FileUtils::builtinAssetFolder()))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class CorruptionSweepTest : public SoakTest {
protected:
    // One walk through the game with one broken file; test failures say where it stopped.
    void walk(const std::string& what) {
        if (!player->enterRoom(int(Room::Selection))) {
            ADD_FAILURE() << what << ": the selection was not reached, " << session->describe();
            return;
        }
        for (int house : tableRooms()) {
            label(what + ", into room " + std::to_string(house));
            if (!player->enterRoom(house)) {
                ADD_FAILURE() << what << ": room " << house << " was not reached, " << session->describe() << "\n"
                              << player->history();
                return;
            }
            for (int i = 0; i < kGesturesPerRoom; ++i) {
                label(what + ", room " + std::to_string(house) + ", gesture " + std::to_string(i));
                expectPlayable(player->play());
            }
            expectWayOut(what + " in room " + std::to_string(house));
            if (HasFatalFailure()) return;
        }
    }
};

TEST_F(CorruptionSweepTest, EveryBrokenFileLeavesTheGamePlayable) {
    const char* range = std::getenv("VELMORA_SWEEP");
    if (!range) GTEST_SKIP() << "set VELMORA_SWEEP=FIRST:COUNT or VELMORA_SWEEP=all to run";
    const std::vector<std::filesystem::path> files = packFiles();
    ASSERT_FALSE(files.empty());
    const std::string text = range;
    std::size_t first = 0, count = files.size();
    if (text != "all") {
        first = std::strtoul(text.c_str(), nullptr, 10);
        const auto colon = text.find(':');
        count = colon == std::string::npos ? 1 : std::strtoul(text.c_str() + colon + 1, nullptr, 10);
    }
    const std::size_t last = std::min(files.size(), first + count);
    const std::string program = replayCommand().substr(0, replayCommand().find(" --gtest_filter"));
    const std::filesystem::path folder = dir / "broken";
    std::vector<std::string> failing;
    int runs = 0;
    for (std::size_t index = first; index < last; ++index) {
        std::ifstream in(files[index], std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = files[index].filename().string();
        const std::string replay = "VELMORA_SWEEP=" + std::to_string(index) + ":1 " + program +
                                   " --gtest_filter=CorruptionSweepTest.EveryBrokenFileLeavesTheGamePlayable";
        for (Breakage way : kBreakages) {
            const std::string what = name + " " + breakageName(way) + " (file " + std::to_string(index) + ")";
            setReplay(replay);
            SCOPED_TRACE(what + "; replay: " + replay);
            const int failuresBefore = failuresSoFar();
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            std::ofstream(folder / name, std::ios::binary) << broken(bytes, way);
            assetFolder = folder.string();
            resetProcessState();
            start(std::uint32_t(index * 3 + unsigned(way)), Rooms::BUILT_IN);
            if (session && session->launched()) walk(what);
            stop();
            ++runs;
            if (failuresSoFar() != failuresBefore) failing.push_back(what + ": " + replay);
        }
    }
    assetFolder.clear();
    reportFailing("corruption sweep: files " + std::to_string(first) + " to " + std::to_string(last - 1) + " of " +
                      std::to_string(files.size()) + ", " + std::to_string(runs) + " runs",
                  failing);
}

} // namespace
} // namespace soak
