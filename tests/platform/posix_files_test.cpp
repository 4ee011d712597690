// posix_files_test.cpp -- asset paths off Windows: backslashes, names matched ignoring case, and
// folder watches
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/winapi.h"
#include "tests/support/scratch_dir.h"

namespace {

// The tests in these cases lay out real files in a scratch folder and then reach them by relative
// name through the Win32-style calls, so they count on that folder being the current directory
// while the ScratchDir lives. Reads and writes go through two small helpers that turn an
// unopenable file into a plain answer, "(none)" or false, which the tests can compare. For path
// matching each file holds its own path, so the text read back tells which of several look-alikes
// was opened. The watch tests change the folder through the C++ library instead, and then poll the
// watch without waiting.
std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The whole file at `path` as the engine opens it, or "(none)" when it cannot be opened.
std::string ReadAsEngine(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return "(none)";
    }
    // One read is enough: the longest content the tests write is a 31-byte path. The buffer gets
    // no terminator, so the string below is built from the count in `got`.
    char buffer[64];
    DWORD got = 0;
    ReadFile(file, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(file);
    return std::string(buffer, got);
}

// One folder layout and one lookup in it. `expected` is the stored path of the file that must be
// opened, in its real letter case, or "(none)" when the lookup must fail.
struct PathCase {
    const char* name;
    std::vector<const char*> files;  // each file holds its own path as its content
    const char* opened;
    const char* expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PathCase. Failure messages then show the requested path instead of raw bytes.
void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.opened;
}

class CaseInsensitivePathTest : public ::testing::TestWithParam<PathCase> {};

// Several cases store names that differ only in letter case, so the scratch folder must lie on a
// case-sensitive file system; elsewhere the files would overwrite each other.
TEST_P(CaseInsensitivePathTest, FindsTheEntryThatWindowsWouldOpen) {
    ScratchDir dir;
    for (const char* file : GetParam().files) {
        dir.WriteFile(file, Bytes(file));
    }
    EXPECT_EQ(ReadAsEngine(GetParam().opened), GetParam().expected);
}

// Matching goes one component at a time, an exact name before any other. In the byte-order tie
// "MAp.dat" beats "Map.dat" because 'A' (0x41) sorts before 'a' (0x61), and "mAP.dat" comes last.
// FolderIsNoFile makes Map.dat a folder by storing a file inside it. The case names become test
// names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Paths, CaseInsensitivePathTest,
    ::testing::Values(
        PathCase{"Exact", {"assets/map.dat"}, "assets\\map.dat", "assets/map.dat"},
        PathCase{"CopiedFromWindows", {"Assets/Map.dat"}, "assets\\map.dat", "Assets/Map.dat"},
        PathCase{"EveryComponent", {"ASSETS/Textures/TexturePack.BIN"},
                 "assets\\textures\\texturepack.bin", "ASSETS/Textures/TexturePack.BIN"},
        PathCase{"ExactFileWins", {"assets/MAP.DAT", "assets/map.dat", "assets/Map.dat"},
                 "assets\\map.dat", "assets/map.dat"},
        PathCase{"ExactFolderWins", {"Assets/map.dat", "assets/map.dat"}, "assets\\map.dat",
                 "assets/map.dat"},
        PathCase{"ExactFolderWinsBeforeItsFileIsMatched", {"Assets/other.dat", "assets/MAP.DAT"},
                 "assets\\map.dat", "assets/MAP.DAT"},
        // Without an exact name the first in byte order wins: upper-case letters sort first.
        PathCase{"TieGoesToTheFirstInByteOrder",
                 {"assets/mAP.dat", "assets/Map.dat", "assets/MAp.dat"}, "assets\\map.dat",
                 "assets/MAp.dat"},
        PathCase{"TieAmongFolders", {"aSSETS/map.dat", "Assets/map.dat"}, "assets\\map.dat",
                 "Assets/map.dat"},
        PathCase{"DotsAreKept", {"Assets/Map.dat"}, ".\\assets\\..\\ASSETS\\map.dat",
                 "Assets/Map.dat"},
        PathCase{"ZIsALetterToo", {"Assets/MAZE.DAT"}, "assets\\maze.dat", "Assets/MAZE.DAT"},
        PathCase{"LongerLookAlikeIsNoMatch", {"assets/MAP.DAT.bak"}, "assets\\map.dat", "(none)"},
        PathCase{"LongerLookAlikeIsPassedOver", {"assets/MAP.DAT.bak", "assets/Map.dat"},
                 "assets\\map.dat", "assets/Map.dat"},
        PathCase{"NoMatch", {"Assets/Map.dat"}, "assets\\maps.dat", "(none)"},
        PathCase{"NoMatchingFolder", {"Asset/map.dat"}, "assets\\map.dat", "(none)"},
        PathCase{"FolderIsNoFile", {"Assets/Map.dat/inner"}, "assets\\map.dat", "(none)"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Writes `text` to a file opened the way the engine opens files for writing; false when the
// file cannot be opened.
bool WriteAsEngine(const char* path, DWORD disposition, const std::string& text) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    // Success needs both a TRUE result and the full byte count, so a short write counts as
    // failure. The handle is closed on either outcome before the caller reads the file back.
    DWORD written = 0;
    const BOOL whole = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written,
                                 nullptr);
    CloseHandle(file);
    return whole == TRUE && written == text.size();
}

}  // namespace

// The steps build on each other: old.png must survive the refused CREATE_NEW before CREATE_ALWAYS
// replaces it. Its new content is shorter on purpose, since a file that was not emptied would read
// "xld" instead of "x".
TEST(PosixFiles, CreateNewNeverReplacesAFileAndCreateAlwaysEmptiesIt) {
    ScratchDir dir;
    dir.WriteFile("shots/old.png", Bytes("old"));
    EXPECT_FALSE(WriteAsEngine("shots\\old.png", CREATE_NEW, "new"));
    EXPECT_EQ(ReadAsEngine("shots/old.png"), "old");
    EXPECT_TRUE(WriteAsEngine("shots\\new.png", CREATE_NEW, "new"));
    EXPECT_EQ(ReadAsEngine("shots/new.png"), "new");
    EXPECT_TRUE(WriteAsEngine("shots\\old.png", CREATE_ALWAYS, "x"));
    EXPECT_EQ(ReadAsEngine("shots/old.png"), "x");
    // Written names are taken as they stand: no other letter case, no missing folder.
    EXPECT_FALSE(WriteAsEngine("SHOTS/new.png", CREATE_ALWAYS, "y"));
    EXPECT_FALSE(WriteAsEngine("missing/new.png", CREATE_NEW, "z"));
    // Here the name exists but is a folder, which cannot be opened as a file to write.
    EXPECT_FALSE(WriteAsEngine("shots", CREATE_ALWAYS, "z"));
    // The file exists from the earlier CREATE_NEW, yet opening it for writing with OPEN_EXISTING
    // is expected to fail.
    EXPECT_FALSE(WriteAsEngine("shots/new.png", OPEN_EXISTING, "z"));
}

// The missing file is tried from the scratch folder; once the current directory has moved to
// level/assets, the bare name map.dat must resolve there. Reading it before and after the deletion
// shows that the file really went.
TEST(PosixFiles, DeletesFilesAndEntersFoldersNamedWithBackslashes) {
    ScratchDir dir;
    dir.WriteFile("level/assets/map.dat", Bytes("map"));
    EXPECT_EQ(DeleteFileA("level\\missing.png"), FALSE);
    EXPECT_EQ(SetCurrentDirectoryA("level\\assets"), TRUE);
    EXPECT_EQ(ReadAsEngine("map.dat"), "map");
    EXPECT_EQ(DeleteFileA("map.dat"), TRUE);
    EXPECT_EQ(ReadAsEngine("map.dat"), "(none)");
    EXPECT_EQ(SetCurrentDirectoryA("no-such-folder"), FALSE);
}

namespace {

// One change to the watched folder. `change` is a plain function pointer, so the lambdas given for
// it cannot capture anything and work on fixed relative paths.
struct FolderChangeCase {
    const char* name;
    void (*change)();
    BOOL watchGoesOn;  // what FindNextChangeNotification answers once the change signalled
};

void PrintTo(const FolderChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class FolderWatchTest : public ::testing::TestWithParam<FolderChangeCase> {};

}  // namespace

// A watch that the folder's removal ended answers FALSE, so that its owner watches the folder
// made again under that name instead of a folder that is gone.
TEST_P(FolderWatchTest, SignalsAChangeAndEndsWhenTheFolderGoes) {
    ScratchDir dir;
    // The file is written before the watch starts, so that its creation does not count as a
    // change.
    dir.WriteFile("assets/map.dat", Bytes("map"));
    // FALSE limits the watch to the folder itself, without its subfolders.
    const HANDLE watch = FindFirstChangeNotificationA(
        "assets", FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
    ASSERT_NE(watch, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WaitForSingleObject(watch, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    GetParam().change();
    // A timeout of 0 only polls, so the change must already be visible to the watch when `change`
    // returns.
    EXPECT_EQ(WaitForSingleObject(watch, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(FindNextChangeNotification(watch), GetParam().watchGoesOn);
    if (GetParam().watchGoesOn != FALSE) {
        EXPECT_EQ(WaitForSingleObject(watch, 0), static_cast<DWORD>(WAIT_TIMEOUT))
            << "the events read, the watch waits for the next change";
    }
    // Closing must succeed in every case, including those where the folder's removal has already
    // ended the watch.
    EXPECT_EQ(FindCloseChangeNotification(watch), TRUE);
}

// The temporary ofstream in FileWritten is destroyed at the end of its statement, so the data is
// flushed and the file closed before the test polls.
INSTANTIATE_TEST_SUITE_P(
    Changes, FolderWatchTest,
    ::testing::Values(
        FolderChangeCase{"FileWritten",
                         [] { std::ofstream("assets/map.dat", std::ios::binary) << "new map"; }, TRUE},
        FolderChangeCase{"FileRemoved", [] { std::filesystem::remove("assets/map.dat"); }, TRUE},
        FolderChangeCase{"FolderRemoved", [] { std::filesystem::remove_all("assets"); }, FALSE},
        FolderChangeCase{"FolderRemovedAndMadeAgain",
                         [] {
                             // The new folder has the old name but is a different one, so the
                             // watch must still report its end.
                             std::filesystem::remove_all("assets");
                             std::filesystem::create_directory("assets");
                         },
                         FALSE},
        FolderChangeCase{"FolderMovedAway",
                         [] { std::filesystem::rename("assets", "assets.old"); }, FALSE}),
    [](const auto& info) { return std::string(info.param.name); });
