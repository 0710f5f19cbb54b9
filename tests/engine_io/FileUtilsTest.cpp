// Asset look-up: folder order, and names that must not reach outside the asset folders.
#include <algorithm>

#include "IoTest.h"
#include "engine/io/WholeFile.h"

namespace {

using ve::FileUtils;

// The tests go through the one shared FileUtils instance, so the search paths a test sets there
// are what its later look-ups use.
class FileUtilsTest : public IoTest {
protected:
    FileUtils& files() { return FileUtils::getInstance(); }
};

TEST_F(FileUtilsTest, EarlierFoldersWin) {
    writeText(_dir / "extra/a.txt", "extra");
    writeText(_dir / "pack/a.txt", "pack");
    writeText(_dir / "pack/sub/b.txt", "only in the pack");
    files().setSearchPaths({(_dir / "pack").string()});
    // The flag puts the new folder ahead of those already set. Both folders hold a.txt, and the
    // read below has to give "extra" although pack was set first.
    files().addSearchPath((_dir / "extra").string(), true);
    EXPECT_EQ(*files().getStringFromFile("a.txt"), "extra");
    // The first folder has no sub/b.txt, so the look-up has to go on to the next folder and not
    // stop at the first miss.
    EXPECT_EQ(*files().getStringFromFile("sub/b.txt"), "only in the pack");
    EXPECT_EQ(files().fullPathForFilename("sub/b.txt"), (_dir / "pack/sub/b.txt").string());
    EXPECT_FALSE(files().getDataFromFile("c.txt"));
    EXPECT_FALSE(files().isFileExist("sub"));  // folders are not files
    EXPECT_TRUE(_logs.empty());                 // the caller logs what it was loading
}

TEST_F(FileUtilsTest, RefusesNamesThatCouldLeaveTheAssetFolders) {
    writeText(_dir / "pack/inner/x.txt", "x");
    writeText(_dir / "secret.txt", "outside");
    files().setSearchPaths({(_dir / "pack/inner").string()});
    const std::string outside = (_dir / "secret.txt").string();
    // From pack/inner, "../../secret.txt" climbs inner and then pack and lands on the secret.txt
    // written above. The file is really there, so an empty answer shows that the name was refused
    // and not just that nothing was found.
    const std::string refused[] = {"",
                                   outside,
                                   "../secret.txt",
                                   "../../secret.txt",
                                   "sub/../../../secret.txt",
                                   "..",
                                   "..\\..\\secret.txt",
                                   "/etc/hostname"};
    for (const std::string& name : refused) {
        EXPECT_EQ(files().fullPathForFilename(name), "") << name;
        EXPECT_FALSE(files().getDataFromFile(name)) << name;
    }
    // The name starts with two dots but is not the path part "..", so a check that only looked for
    // ".." in the text would wrongly refuse it.
    writeText(_dir / "pack/inner/..x.txt", "dots in a name are fine");
    for (const char* fine : {"x.txt", "./x.txt", "..x.txt"}) EXPECT_TRUE(files().isFileExist(fine)) << fine;
}

TEST_F(FileUtilsTest, BinaryFilesReadWhole) {
    // The length of 6 is given because a string built from the literal alone would end at the zero
    // byte after "a". The zero, the 0xFF and the line-end pair must all come back unchanged.
    std::string bytes("a\0b\xff\r\n", 6);
    writeText(_dir / "bin.dat", bytes);
    auto data = files().getDataFromFile("bin.dat");
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data->begin(), data->end()), bytes);
}

TEST_F(FileUtilsTest, FilesPastTheLimitAreRefusedWithOneLineAndNotRead) {
    // Sparse files: their size is on the books, no byte is written, so a read would have to allocate it.
    struct Case {
        const char* name;
        // The sizes are widened before the shift because 3 << 30 is 3221225472, more than a 32-bit
        // int can hold.
        std::uintmax_t size;
        bool read;
    } cases[] = {
        {"limit.csb", std::uintmax_t(32) << 20, true},
        {"over.csb", (std::uintmax_t(32) << 20) + 1, false},
        {"huge.csb", std::uintmax_t(3) << 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        { std::ofstream(_dir / c.name); }
        std::filesystem::resize_file(_dir / c.name, c.size);
        // Cleared for each case, so the counts below belong to this file alone.
        _logs.clear();
        const auto text = files().getStringFromFile(c.name);
        EXPECT_EQ(text.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(text->size(), c.size);
        }
        EXPECT_EQ(_logs.size(), c.read ? 0u : 1u);
        if (!c.read) {
            EXPECT_EQ(countLogs(std::string(c.name) + " is larger than 32 MiB"), 1u) << testing::PrintToString(_logs);
        }
        // Asked for again, as a picture is ahead of drawing and when drawn: no second line.
        EXPECT_EQ(files().getDataFromFile(c.name).has_value(), c.read);
        EXPECT_EQ(_logs.size(), c.read ? 0u : 1u);
        std::filesystem::remove(_dir / c.name);
    }
}

// An endless device has no size to check beforehand, so the reader must stop by counting what it
// has read, here past 1048576 bytes, and must hand back no partial text.
TEST(WholeFileTest, ADeviceWithoutAnEndIsReadOnlyUpToTheLimit) {
    std::string text;
    EXPECT_EQ(ve::WholeFile::read("/dev/zero", text, 1 << 20), ve::WholeFile::Result::TOO_LARGE);
    EXPECT_TRUE(text.empty());
    std::vector<std::uint8_t> bytes;
    // A source that ends at once is a good read of zero bytes, kept apart from a folder and from a
    // missing path.
    EXPECT_EQ(ve::WholeFile::read("/dev/null", bytes), ve::WholeFile::Result::OK);
    EXPECT_EQ(ve::WholeFile::read("/", bytes), ve::WholeFile::Result::FOLDER);
    EXPECT_EQ(ve::WholeFile::read("/no/such/file", bytes), ve::WholeFile::Result::MISSING);
}

// A plain TEST without the fixture, which searches its private folder alone and would hide the
// default list.
TEST(BuiltinAssetsTest, TheBuiltInPackIsSearchedByDefault) {
    std::string folder = FileUtils::builtinAssetFolder();
    EXPECT_FALSE(folder.empty());
    const auto& paths = FileUtils::getInstance().getSearchPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), folder), paths.end());
}

} // namespace
