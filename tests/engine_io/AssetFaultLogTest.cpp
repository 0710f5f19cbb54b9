// One bad asset, one log line: for every kind of file the engine loads (scene file, property list, frame
// sheet, atlas, skeleton, music, effect) a file that is missing, one past the most the reader reads, and
// one whose contents do not parse each give exactly one line, naming the file, and nothing loads; a sheet
// several sprites of a scene file take frames from is still one line.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "engine/audio/SdlMixerAudioEngine.h"
#include "engine/io/AtlasReader.h"
#include "engine/io/PlistReader.h"
#include "engine/io/SkeletonReader.h"
#include "engine/scene/SceneFileReader.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/AssetFolderTest.h"

namespace {

enum class Fault { MISSING, TOO_LARGE, MALFORMED };

struct Case {
    const char* name;       // also the file's name, unique so the count finds only its own lines
    Fault fault;
    const char* malformed;  // the contents for MALFORMED
    // Loads the file; true when it loaded.
    std::function<bool(const std::string& file, ve::SdlMixerAudioEngine& audio)> load;
};

bool sceneLoads(const std::string& file, ve::SdlMixerAudioEngine&) {
    return ve::SceneFileReader::createNode(file) != nullptr;
}
bool plistLoads(const std::string& file, ve::SdlMixerAudioEngine&) { return ve::PlistReader::load(file).has_value(); }
bool sheetLoads(const std::string& file, ve::SdlMixerAudioEngine&) {
    return ve::SpriteFrameCache::getInstance().addSpriteFramesWithFile(file);
}
// A scene whose two sprites take frames from the sheet: the sheet's one line is the scene's only one.
bool sheetOfSceneLoads(const std::string& file, ve::SdlMixerAudioEngine&) {
    const std::string sprite = "{\"class\": \"sprite\", \"plist\": \"" + file + "\", \"frame\": \"";
    const std::string scene =
        "{\"root\": {\"children\": [" + sprite + "left.png\"}, " + sprite + "right.png\"}]}}";
    EXPECT_NE(ve::SceneFileReader::createNodeFromText(scene, "scene-of-" + file), nullptr);
    return ve::SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded(file);
}
bool atlasLoads(const std::string& file, ve::SdlMixerAudioEngine&) { return ve::AtlasReader::load(file).has_value(); }
bool skeletonLoads(const std::string& file, ve::SdlMixerAudioEngine&) {
    return ve::SkeletonReader::load(file).has_value();
}
bool musicLoads(const std::string& file, ve::SdlMixerAudioEngine& audio) {
    audio.playBackgroundMusic(file, false);
    return audio.isBackgroundMusicPlaying();
}
bool effectLoads(const std::string& file, ve::SdlMixerAudioEngine& audio) {
    audio.preloadEffect(file);
    return audio.channelOf(audio.playEffect(file, false, 1, 0, 0)) >= 0;
}

const char* const kNotJson = "{\"root\": {";
const char* const kNotPlist = "<plist><dict><key>frames</key></dict>";
const char* const kNoFrames = "<?xml version=\"1.0\"?><plist><dict><key>metadata</key><dict/></dict></plist>";
const char* const kNoPage = "  xy: 0, 0\n";
const char* const kNotSound = "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ";

const Case kCases[] = {
    {"scene-missing.csb", Fault::MISSING, nullptr, sceneLoads},
    {"scene-large.csb", Fault::TOO_LARGE, nullptr, sceneLoads},
    {"scene-bad.csb", Fault::MALFORMED, kNotJson, sceneLoads},
    {"list-missing.plist", Fault::MISSING, nullptr, plistLoads},
    {"list-large.plist", Fault::TOO_LARGE, nullptr, plistLoads},
    {"list-bad.plist", Fault::MALFORMED, kNotPlist, plistLoads},
    {"sheet-missing.plist", Fault::MISSING, nullptr, sheetLoads},
    {"sheet-large.plist", Fault::TOO_LARGE, nullptr, sheetLoads},
    {"sheet-bad.plist", Fault::MALFORMED, kNoFrames, sheetLoads},
    {"used-missing.plist", Fault::MISSING, nullptr, sheetOfSceneLoads},
    {"used-large.plist", Fault::TOO_LARGE, nullptr, sheetOfSceneLoads},
    {"used-bad.plist", Fault::MALFORMED, kNoFrames, sheetOfSceneLoads},
    {"atlas-missing.atlas", Fault::MISSING, nullptr, atlasLoads},
    {"atlas-large.atlas", Fault::TOO_LARGE, nullptr, atlasLoads},
    {"atlas-bad.atlas", Fault::MALFORMED, kNoPage, atlasLoads},
    {"skeleton-missing.json", Fault::MISSING, nullptr, skeletonLoads},
    {"skeleton-large.json", Fault::TOO_LARGE, nullptr, skeletonLoads},
    {"skeleton-bad.json", Fault::MALFORMED, kNotJson, skeletonLoads},
    {"music-missing.mp3", Fault::MISSING, nullptr, musicLoads},
    {"music-large.mp3", Fault::TOO_LARGE, nullptr, musicLoads},
    {"music-bad.mp3", Fault::MALFORMED, kNotSound, musicLoads},
    {"music-empty.mp3", Fault::MALFORMED, "", musicLoads},
    {"effect-missing.wav", Fault::MISSING, nullptr, effectLoads},
    {"effect-large.wav", Fault::TOO_LARGE, nullptr, effectLoads},
    {"effect-bad.wav", Fault::MALFORMED, kNotSound, effectLoads},
    {"effect-empty.wav", Fault::MALFORMED, "", effectLoads},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class AssetFaultLog : public AssetFolderTest, public ::testing::WithParamInterface<Case> {};

TEST_P(AssetFaultLog, OneBadAssetIsOneLogLine) {
    const Case& c = GetParam();
    if (c.fault == Fault::TOO_LARGE) {
        writeAsset(c.name, "");
        std::filesystem::resize_file(_dir / c.name, (std::uintmax_t(32) << 20) + 1);  // sparse: costs no disk
    } else if (c.fault == Fault::MALFORMED) {
        writeAsset(c.name, c.malformed);
    }
    ve::SdlMixerAudioEngine audio;
    ASSERT_TRUE(audio.init()) << "the dummy audio device did not open";
    EXPECT_FALSE(c.load(c.name, audio));
    ASSERT_EQ(_logs.size(), 1u) << ::testing::PrintToString(_logs);
    EXPECT_EQ(countLogs(c.name), 1u) << _logs[0];
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndFault, AssetFaultLog, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == '-' || ch == '.') ch = '_';
                             return name;
                         });

} // namespace
