// A card file that cannot be read, or that reads but has no close button a finger can reach, must not
// lock the room under a cover that swallows every touch: the room opens without its card, its opening
// cue (the fox's and the instruments' shows) still runs, the back key leads out, and one log line says
// what went wrong.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "game/app/GameScene.h"
#include "game/app/RoomTable.h"
#include "soak/BrokenAsset.h"
#include "soak/SoakTest.h"

namespace soak {
namespace {

std::string packFile(const std::string& name) {
    std::ifstream in(std::filesystem::path(ve::FileUtils::builtinAssetFolder()) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class BrokenCardTest : public SoakTest {};

TEST_F(BrokenCardTest, RoomsOpenWithoutACardThatCannotBeClosed) {
    const std::string card = packFile("chahua.csb");
    ASSERT_NE(card.find("chahao_chahua_velmora"), std::string::npos) << "the pack's card has changed";
    struct Case {
        std::string what;
        std::string bytes;
    };
    std::vector<Case> cases;
    for (Breakage way : kBreakages) cases.push_back({breakageName(way), broken(card, way)});
    // Files that read well but whose card could never be closed.
    cases.push_back({"no close button", replaced(card, "chahao_chahua_velmora", "chahao_chahua_velmorb")});
    cases.push_back({"close button hidden", replaced(card, "\"name\": \"chahao_chahua_velmora\"",
                                                     "\"name\": \"chahao_chahua_velmora\", \"visible\": false")});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path folder = dir / "assets";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "chahua.csb", std::ios::binary) << c.bytes;
        assetFolder = folder.string();
        // The fox room's cue starts its opening show; counted through a copy of its record.
        int cues = 0;
        RoomRecord fox = RoomTable::record(Room::Fox);
        const auto cue = fox.afterInterlude;
        fox.afterInterlude = [&cues, cue](ButtonMediator* room) {
            ++cues;
            if (cue) cue(room);
        };
        RoomTable::setRecord(fox);
        start(7, Rooms::BUILT_IN);
        if (HasFatalFailure()) return;
        std::vector<std::string> lines;
        const int observer = ve::log::addObserver([&lines](const std::string&, const std::string& text) {
            if (text.find("chahua.csb") != std::string::npos) lines.push_back(text);
        });

        ASSERT_TRUE(player->enterRoom(int(Room::Fox))) << session->describe();
        session->seconds(0.5);
        EXPECT_EQ(session->place(), support::Place::ROOM) << session->describe();
        EXPECT_EQ(cues, 1);
        EXPECT_EQ(lines.size(), 1u) << (lines.empty() ? std::string("no line") : lines.back());
        session->backKey();
        session->seconds(0.5);
        EXPECT_TRUE(session->isIn(int(Room::Selection))) << session->describe();
        expectWayOut(c.what);

        ve::log::removeObserver(observer);
        stop();
        resetProcessState();
        std::filesystem::remove_all(folder);
    }
    assetFolder.clear();
}

} // namespace
} // namespace soak
