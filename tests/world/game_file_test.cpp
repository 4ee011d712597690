// game_file_test.cpp -- while a game file is mounted the loaders read its entries, not the folder
#include <gtest/gtest.h>

#include <vector>

#include "core/engine_state.h"
#include "tests/support/asset_files.h"
#include "tests/support/engine_reset.h"
#include "tests/support/scratch_dir.h"
#include "world/game_file.h"
#include "world/map_file.h"
#include "world/texture_bank.h"
#include "world/texture_pack.h"

namespace {

// Writes a level into a scratch folder, mounts an in-memory game file on top of it and checks
// which of the two the loaders read. The folder's level starts in cell (3, 3), so the start
// position tells the sources apart. The mount is engine-wide and stays until another call replaces
// it, so TearDown unmounts after each test.
class GameFileTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngineState(); }
    void TearDown() override { MountGameFile(nullptr); }

    static std::vector<uint8_t> LevelStartingAt(uint16_t x, uint16_t y) {
        MapFileHeader header = ValidMapHeader();
        header.startCellX = x;
        header.startCellY = y;
        return MapFileBytes(header);
    }

    ScratchDir dir_;
};

TEST_F(GameFileTest, TheMountedLevelAndPackAreReadInsteadOfTheFolders) {
    dir_.WriteFile("assets/map.dat", LevelStartingAt(3, 3));
    GameFileContents game;
    // The entry's name differs in case from the folder's path and must still be found. Cell (5, 6)
    // puts the player at 352, 416; the folder's level would give 224, 224.
    game.entries.push_back({"Assets/Map.dat", LevelStartingAt(5, 6)});
    game.entries.push_back({"assets/textures/texturepack.bin", TexturePackBytes(1, kTextureSlotBytes)});
    MountGameFile(&game);
    GenerateTextures();
    EXPECT_EQ(LoadMapFile(), 1);
    EXPECT_EQ(PlayerState.x, 5 * 64 + 32);
    EXPECT_EQ(PlayerState.y, 6 * 64 + 32);
    EXPECT_EQ(LoadTexturePack(), 1);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(TextureBank)[100], PackByte(100));
    EXPECT_EQ(AssetIdentity.levelFromFile, 1);
}

TEST_F(GameFileTest, AnAssetTheGameFileLacksIsMissingEvenWhenTheFolderHasIt) {
    dir_.WriteFile("assets/map.dat", LevelStartingAt(3, 3));
    GameFileContents game;
    MountGameFile(&game);
    EXPECT_EQ(LoadMapFile(), 0);
    EXPECT_EQ(LoadTexturePack(), 0);
    // Unmounting brings the folder back at once: the same path now loads, at 3 * 64 + 32 = 224.
    MountGameFile(nullptr);
    EXPECT_EQ(LoadMapFile(), 1);
    EXPECT_EQ(PlayerState.x, 3 * 64 + 32);
}

}  // namespace
