// The pictures folder rule, with a fake home and config folder on disk and a fake environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "host/desktop/PicturesFolder.h"

namespace fs = std::filesystem;

namespace {

// Resolves the pictures folder inside a throwaway home directory, so the real home and the real
// environment have no say in the result. A test writes a user-dirs.dirs file, hands resolve a map
// as the environment, and compares the path that picturesFolder returns. The directory and all
// configs in it go away in TearDown.
class PicturesFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmora-home-XXXXXX";
        // mkdtemp overwrites the X's in place, so the pattern must be a writable array and _home
        // can be taken from it only afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _home = pattern;
    }
    void TearDown() override { fs::remove_all(_home); }
    void writeConfig(const fs::path& folder, const std::string& text) {
        fs::create_directories(folder);
        std::ofstream(folder / "user-dirs.dirs") << text;
    }
    std::string resolve(std::map<std::string, std::string> environment) {
        // An absent variable gives null, as getenv does. The returned pointers point into the
        // by-value map, which outlives the call.
        return picturesFolder([&](const char* name) -> const char* {
            auto found = environment.find(name);
            return found == environment.end() ? nullptr : found->second.c_str();
        });
    }
    fs::path _home;
};

TEST_F(PicturesFolderTest, UserDirsFileNamesThePicturesFolder) {
    struct Case {
        const char* config;
        std::string expected;  // "~" stands for the fake home
    };
    const Case cases[] = {
        {nullptr, "~/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "~/Bilder"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Images\"\n",
         "~/Images"},
        {"XDG_PICTURES_DIR=\"/srv/photos/\"\n", "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Best\\\" Pictures\"\n", "~/My \"Best\" Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"\n", "~/New"},
        {"XDG_PICTURES_DIR=\"Pictures\"\n", "~/Pictures"},        // relative: not a form we understand
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", "~/Pictures"},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", "~/Pictures"},
    };
    for (const Case& c : cases) {
        // The previous row's file must go first, or the null row would find it instead of no file.
        fs::remove_all(_home / ".config");
        if (c.config) writeConfig(_home / ".config", c.config);
        // "~/Bilder" becomes the temporary home plus "/Bilder"; "/srv/photos" has no tilde and is
        // compared as it stands.
        std::string expected = c.expected[0] == '~' ? _home.string() + c.expected.substr(1) : c.expected;
        EXPECT_EQ(resolve({{"HOME", _home.string()}}), expected) << (c.config ? c.config : "(no file)");
    }
}

TEST_F(PicturesFolderTest, ConfigHomeIsHonouredWhenAbsolute) {
    writeConfig(_home / ".config", "XDG_PICTURES_DIR=\"$HOME/FromDefault\"\n");
    writeConfig(_home / "elsewhere", "XDG_PICTURES_DIR=\"$HOME/FromConfigHome\"\n");
    std::string home = _home.string();
    EXPECT_EQ(resolve({{"HOME", home}, {"XDG_CONFIG_HOME", home + "/elsewhere"}}), home + "/FromConfigHome");
    EXPECT_EQ(resolve({{"HOME", home}, {"XDG_CONFIG_HOME", "elsewhere"}}), home + "/FromDefault");
    // An absolute folder without a file does not fall back to .config: the result is the plain
    // default, not FromDefault.
    EXPECT_EQ(resolve({{"HOME", home}, {"XDG_CONFIG_HOME", home + "/missing"}}), home + "/Pictures");
}

} // namespace
