// game_setup_test.cpp -- a game file given in place of a folder: mounted whole, or refused whole
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "core/engine_state.h"
#include "tests/support/asset_files.h"
#include "tests/support/engine_reset.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"
#include "tests/support/zip_bytes.h"
#include "world/game_file.h"
#include "world/map_file.h"

namespace {

namespace fs = std::filesystem;

// Runs PrepareGame on zip files written to a scratch directory and checks both outcomes. An
// accepted file must end up mounted, and LoadMapFile must then read its level without the working
// directory changing. A refused one must leave nothing mounted and give one exact error line.
// Start cells built into the levels show which source a loaded map came from.
std::string LevelStartingAt(uint16_t x, uint16_t y) {
    MapFileHeader header = ValidMapHeader();
    header.startCellX = x;
    header.startCellY = y;
    const std::vector<uint8_t> bytes = MapFileBytes(header);
    return std::string(bytes.begin(), bytes.end());
}

class GameSetupTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngineState(); }
    // The mount is global state, and the refusal cases expect to find none, so no test may leave
    // one behind.
    void TearDown() override { MountGameFile(nullptr); }

    ScratchDir dir_;
};

TEST_F(GameSetupTest, AGameFileIsPlayedInPlaceOfTheFolderAndTheWorkingDirectoryStays) {
    WriteWholeFile("game.zip", ZipBytes({{"assets/map.dat", LevelStartingAt(5, 6)}}));
    // A decoy in the folder: reading it instead of the zip would put the player at 3 * 64 + 32 =
    // 224, not at x = 352 and y = 416.
    const std::string levelHere = LevelStartingAt(3, 3);
    dir_.WriteFile("assets/map.dat", std::vector<uint8_t>(levelHere.begin(), levelHere.end()));
    std::string error;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(PrepareGame(GameCommandLine{"game.zip", "", ""}, error)) << error;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(fs::current_path(), dir_.path());
    ASSERT_NE(MountedGameFile(), nullptr);
    EXPECT_EQ(LoadMapFile(), 1);
    EXPECT_EQ(PlayerState.x, 5 * 64 + 32);
    EXPECT_EQ(PlayerState.y, 6 * 64 + 32);
}

TEST_F(GameSetupTest, AGameFileThatCannotBePlayedIsRefusedWithItsLine) {
    // The two names differ only in letter case, which is enough to count as the same entry.
    WriteWholeFile("evil.zip", ZipBytes({{"assets/map.dat", "a"}, {"Assets/MAP.dat", "b"}}));
    WriteWholeFile("game.zip", ZipBytes({{"assets/map.dat", LevelStartingAt(5, 6)}}));
    WriteWholeFile("text.zip", "not a zip");
    struct Case {
        GameCommandLine options;
        std::string error;
    };
    // This zip is playable, as the test above shows, so only the watch flag can cause the refusal.
    GameCommandLine watched{"game.zip", "", ""};
    watched.watch = true;
    const std::vector<Case> cases = {
        {{"evil.zip", "", ""},
         "'evil.zip': entry 'Assets/MAP.dat': the name is given twice (as 'assets/map.dat')"},
        {{"text.zip", "", ""}, "'text.zip': not a zip file (no central directory at its end)"},
        {watched, "--watch reloads a folder's assets: it does not go with the game file 'game.zip'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(PrepareGame(c.options, error)) << c.options.folder;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(MountedGameFile(), nullptr) << c.options.folder;
        EXPECT_EQ(fs::current_path(), dir_.path());
    }
}

}  // namespace
