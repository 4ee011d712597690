// any_level_test.cpp -- the reader a level file goes to by its name, and the lines it says
#include "tools/any_level/any_level.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"

namespace {

// Checks which of three readers a level path goes to, and the exact refusals and warnings that
// ReadAnyLevel hands back in LevelNotes. Files that must be refused are written into a ScratchDir,
// while the accepted Tiled map is a fixture under the test data directory.
const std::string kFixtures = std::string(MURVO_TEST_DATA_DIR) + "/tiled/";

}  // namespace

// Only the last extension counts, so room.txt.dat is a game file. Names without an extension go
// there too, even one that is just "tmx".
TEST(AnyLevelTest, TheExtensionInAnyCasePicksTheReader) {
    const struct {
        const char* path;
        LevelSource source;
    } kCases[] = {
        {"room.txt", LevelSource::kText},         {"ROOM.TXT", LevelSource::kText},
        {"maps/room.tmx", LevelSource::kTiled},   {"room.TMX", LevelSource::kTiled},
        {"room.Tmj", LevelSource::kTiled},        {"room.JSON", LevelSource::kTiled},
        {"assets/map.dat", LevelSource::kGameFile}, {"map", LevelSource::kGameFile},
        {"room.txt.dat", LevelSource::kGameFile}, {"tmx", LevelSource::kGameFile},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(LevelSourceOf(c.path), c.source) << c.path;
    }
}

TEST(AnyLevelTest, EachReaderRefusesInOneLineNamingTheFileAndThePlace) {
    ScratchDir dir;
    WriteWholeFile("room.TXT", "murvo-level 1\nstart 40 1 east\n");
    // Four bytes of a 38-byte header, so the refusal gives offset 4, where the file ends.
    WriteWholeFile("map.dat", "MRVX");
    WriteWholeFile("room.tmj", "{");
    const struct {
        const char* path;
        const char* refusal;
    } kCases[] = {
        {"room.TXT", "room.TXT:2:7: start column '40' is not a whole number 0-31"},
        {"map.dat", "map.dat: offset 4: rejected by the game: the file ends inside the 38-byte header (the file has 4 bytes)"},
        {"room.tmj", "room.tmj: line 1, column 2: not valid JSON"},
        {"gone.txt", "gone.txt: no such file"},
    };
    for (const auto& c : kCases) {
        // New for each case, so no refusal carries over from the one before.
        LevelImage level;
        LevelNotes notes;
        EXPECT_FALSE(ReadAnyLevel(c.path, level, notes)) << c.path;
        EXPECT_EQ(notes.refusal, c.refusal) << c.path;
    }
}

TEST(AnyLevelTest, ATiledMapsWarningsComeWithTheLevel) {
    const std::string path = kFixtures + "room-modern.tmj";
    LevelImage level;
    LevelNotes notes;
    ASSERT_TRUE(ReadAnyLevel(path, level, notes)) << notes.refusal;
    // The whole list is compared, so a second warning would fail the test as well. The text starts
    // with the path just as it was passed in.
    EXPECT_EQ(notes.warnings, std::vector<std::string>{
        path + ": warning: layer 'backdrop': an image layer, which a level cannot hold; it is left out"});
    EXPECT_FALSE(notes.sourcesRead.empty());
}
