// asset_watch_test.cpp -- --watch: a changed level or pack is played within a second, a broken one
// is refused with a note, the pose stays where its cell is open
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/asset_watch.h"
#include "app/main_loop.h"
#include "app/shell_records.h"
#include "core/crc32.h"
#include "core/engine_state.h"
#include "platform/headless.h"
#include "tests/support/asset_files.h"
#include "tests/support/engine_reset.h"
#include "tests/support/scratch_dir.h"
#include "world/level_goals.h"
#include "world/map_grid.h"
#include "world/texture_bank.h"
#include "world/texture_pack.h"

namespace {

namespace fs = std::filesystem;

// Runs the game headless, changes asset files from a callback after a chosen frame, and checks
// what the later frames show. RunGame resets the engine, starts the watch and runs; OnPresent
// records picture, grid and pose of each frame in a WatchRun and then calls the test's own step.
// Engine state is reset at the start of a run and not at its end, so the tests can read the
// globals left by the last frame. The cases cover good changes, refusals, unrelated files,
// unfinished writes and folders that are removed and made again.
constexpr int32_t kPixels = kScreenWidth * kScreenHeight;
// The file changes after this frame; a second of frames later the game must show it.
constexpr uint32_t kChangeAfter = 4;
// Whole-number division: 62 frames of 16 ms.
constexpr uint32_t kFramesPerSecond = 1000 / 16;
// 4 + 62 + 2 = 68 frames, two more than the latest frame at which the change may appear.
constexpr uint32_t kRunFrames = kChangeAfter + kFramesPerSecond + 2;

// Open cells everywhere except the listed ones, which get `code`. Coordinates are not checked and
// must lie inside the map.
std::vector<uint8_t> Grid(const std::vector<std::pair<int, int>>& walls, int code = 3) {
    std::vector<uint8_t> grid(kMapGridBytes, 0);
    for (const auto& [x, y] : walls) {
        grid[static_cast<size_t>(x + y * kMapSize)] = static_cast<uint8_t>(code);
    }
    return grid;
}

// The first level: open all over, start (2, 2), a closed door at (6, 2).
std::vector<uint8_t> FirstLevel() {
    std::vector<uint8_t> grid = Grid({{5, 5}, {6, 5}});
    // Closed here and open in the second level, so this cell tells which level's doors are in the
    // grid.
    grid[6 + 2 * kMapSize] = kCellDoorClosed;
    return MapFileBytes(ValidMapHeader(), grid);
}

// The second level starts at (20, 20) facing down, under another ceiling; `startCellOpen` says
// whether the first level's start cell (2, 2) is open in it. Its door at (6, 2) is open.
std::vector<uint8_t> SecondLevel(bool startCellOpen) {
    MapFileHeader header = ValidMapHeader();
    header.startCellX = 20;
    header.startCellY = 20;
    header.startAngle = 128;
    header.ceilingColor = 0x00604020u;
    // Must match the one sprite handed to MapFileBytes below.
    header.spriteCount = 1;
    std::vector<uint8_t> grid = Grid({{19, 21}, {21, 21}, {22, 18}});
    if (!startCellOpen) {
        // A wall on the first level's start cell, so a player still standing there cannot keep the
        // pose and has to go to the new start.
        grid[2 + 2 * kMapSize] = 4;
    }
    grid[6 + 2 * kMapSize] = kCellDoorOpen;
    // The middle of cell (20, 18): 20 * 64 + 32 = 1312 and 18 * 64 + 32 = 1184.
    SpriteRecord sprite{20 * 64 + 32, 18 * 64 + 32, 2, 0, 0, 0};
    return MapFileBytes(header, grid, {sprite});
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    // The stream closes when the function returns, so the caller can rely on the bytes having left
    // the stream's buffer.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// As editors save: a new file beside the old one, renamed over it.
void RenameOver(const std::string& relativePath, const std::vector<uint8_t>& bytes) {
    // In the same folder as the target, so the rename stays within that folder. The watch sees an
    // unrelated name first and then the real one.
    const fs::path temporary = fs::path(relativePath).parent_path() / ".saving.tmp";
    WriteBytes(temporary, bytes);
    fs::rename(temporary, relativePath);
}

void WriteInPlace(const std::string& relativePath, const std::vector<uint8_t>& bytes) {
    // The existing file is emptied and then filled, so for a moment it is incomplete under its
    // real name.
    WriteBytes(relativePath, bytes);
}

using Writer = void (*)(const std::string&, const std::vector<uint8_t>&);

// One headless run; `afterFrame` runs after each presentation, `frames` are kept.
struct WatchRun {
    bool watch = true;
    // May be empty; OnPresent checks before calling it.
    std::function<void(uint32_t)> afterFrame;
    // In the three lists, index i belongs to presentation i + 1.
    std::vector<std::vector<uint32_t>> frames;
    std::vector<std::vector<uint8_t>> grids;
    std::vector<PlayerStateRecord> poses;
};

void OnPresent(void* context, uint32_t presentation) {
    WatchRun& run = *static_cast<WatchRun*>(context);
    const uint32_t* pixels = HeadlessTrace().lastPresented;
    // The trace gives a pointer to the last picture only, so the pixels are copied to be compared
    // after the run.
    run.frames.emplace_back(pixels, pixels + kPixels);
    run.grids.emplace_back(MapGrid, MapGrid + kMapGridBytes);
    run.poses.push_back(PlayerState);
    // Called after the recording, so what it changes after frame n is first seen in the entry of
    // frame n + 1.
    if (run.afterFrame) {
        run.afterFrame(presentation);
    }
}

void RunGame(WatchRun& run, uint32_t frames) {
    // The reset comes before StartAssetWatch, so the watch is set up on fresh state and is in
    // place when the first frame runs.
    ResetEngineState();
    HeadlessReset();
    if (run.watch) {
        StartAssetWatch();
    }
    HeadlessSetPresentCallback(OnPresent, &run);
    HeadlessSetCloseAfterFrames(frames);
    // A failed ASSERT leaves this function alone; the calling test goes on.
    ASSERT_EQ(HeadlessRun(RunEngine), 0);
    HeadlessReset();
    EXPECT_EQ(AssetWatch.folders[0], nullptr) << "the watch is closed when the game ends";
}

// The first frame (1-based) after the change whose grid equals `grid`, 0 when none does.
uint32_t FirstFrameWithGrid(const WatchRun& run, const std::vector<uint8_t>& grid) {
    // Index 4 is frame 5, the first one drawn after the change. Frames count from 1, so 0 is free
    // to mean "not found".
    for (uint32_t i = kChangeAfter; i < run.grids.size(); ++i) {
        if (run.grids[i] == grid) {
            return i + 1;
        }
    }
    return 0;
}

// The bytes must hold the whole grid; a level cut short cannot be passed.
std::vector<uint8_t> GridOf(const std::vector<uint8_t>& levelBytes) {
    return std::vector<uint8_t>(levelBytes.begin() + kMapGridOffset,
                                levelBytes.begin() + kMapGridOffset + kMapGridBytes);
}

class AssetWatchTest : public ::testing::Test {
protected:
    // Each test starts with the first level on disk and replaces or removes it as needed.
    void SetUp() override { dir_.WriteFile("assets/map.dat", FirstLevel()); }
    ScratchDir dir_;
};

struct SaveCase {
    const char* name;
    // RenameOver or WriteInPlace, so one test body covers both ways of saving.
    Writer write;
};

class AssetWatchSaveTest : public AssetWatchTest, public ::testing::WithParamInterface<SaveCase> {};

}  // namespace

TEST_P(AssetWatchSaveTest, ChangedLevelIsPlayedWithinASecondAsAFreshStartWouldShowIt) {
    const std::vector<uint8_t> second = SecondLevel(false);
    WatchRun run;
    run.afterFrame = [&](uint32_t frame) {
        if (frame == kChangeAfter) {
            GetParam().write("assets/map.dat", second);
        }
    };
    RunGame(run, kRunFrames);
    const uint32_t shown = FirstFrameWithGrid(run, GridOf(second));
    ASSERT_NE(shown, 0u) << "the new level never arrived";
    // At the latest frame 66, which is 4 + 62.
    EXPECT_LE(shown, kChangeAfter + kFramesPerSecond);
    EXPECT_EQ(ScreenNote.shown, 0) << ScreenNote.text;

    // The same frame of a game started on the new level, without watching.
    WriteBytes("assets/map.dat", second);
    // A second run without the watch, ended at the frame where the first run showed the new level.
    // Both pictures then have the same frame number and can be compared pixel by pixel.
    WatchRun fresh;
    fresh.watch = false;
    RunGame(fresh, shown);
    EXPECT_TRUE(run.frames[shown - 1] == fresh.frames[shown - 1])
        << "the reloaded level is not drawn as a fresh start on it";
    // The middle of cell (20, 20) is 20 * 64 + 32 = 1312.
    EXPECT_EQ(run.poses[shown - 1].x, 20 * 64 + 32) << "the old start cell is a wall: new start";
    EXPECT_EQ(run.poses[shown - 1].angle, 128);
}

INSTANTIATE_TEST_SUITE_P(Saves, AssetWatchSaveTest,
                         ::testing::Values(SaveCase{"RenamedOver", RenameOver},
                                           SaveCase{"WrittenInPlace", WriteInPlace}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetWatchTest, PoseStaysWhereItsCellIsOpenAndDoorsTakeTheNewState) {
    const std::vector<uint8_t> second = SecondLevel(true);
    // Off the middle of cell (2, 2): 148 and 168 instead of 160 and 160, with an angle of neither
    // level's start. A restart would therefore be noticed in each of the three values.
    const PlayerStateRecord pose{2 * 64 + 20, 2 * 64 + 40, 300};
    WatchRun run;
    run.afterFrame = [&](uint32_t frame) {
        if (frame == 1) {
            // Set after frame 1, well before the file changes after frame 4.
            PlayerState = pose;
        }
        if (frame == kChangeAfter) {
            RenameOver("assets/map.dat", second);
        }
    };
    RunGame(run, kRunFrames);
    const uint32_t shown = FirstFrameWithGrid(run, GridOf(second));
    ASSERT_NE(shown, 0u);
    EXPECT_EQ(run.poses[shown - 1].x, pose.x);
    EXPECT_EQ(run.poses[shown - 1].y, pose.y);
    EXPECT_EQ(run.poses[shown - 1].angle, pose.angle);
    EXPECT_EQ(MapGrid[6 + 2 * kMapSize], kCellDoorOpen);
    EXPECT_EQ(SceneColors.ceilingColor, 0x00604020u);
    EXPECT_EQ(spriteCount, 1);
}

struct RefusalCase {
    const char* name;
    std::vector<uint8_t> bytes;
    // The full text of the note; it is compared as a whole.
    const char* note;
};

class AssetWatchRefusalTest : public AssetWatchTest,
                              public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AssetWatchRefusalTest, BrokenLevelLeavesThePlayedLevelAndSaysWhy) {
    WatchRun run;
    run.afterFrame = [&](uint32_t frame) {
        if (frame == 1) {
            // The door and the step to the side are progress that the file does not hold. They
            // would be lost if the refused level, or the first one again, were loaded.
            MapGrid[6 + 2 * kMapSize] = kCellDoorOpen;  // the player opened the door
            PlayerState.x += 10;
        }
        if (frame == kChangeAfter) {
            RenameOver("assets/map.dat", GetParam().bytes);
        }
    };
    RunGame(run, kChangeAfter + 20);
    std::vector<uint8_t> played = GridOf(FirstLevel());
    played[6 + 2 * kMapSize] = kCellDoorOpen;
    // Index 0 was recorded before the door was opened, so the check starts with frame 2.
    for (size_t i = 1; i < run.grids.size(); ++i) {
        EXPECT_EQ(run.grids[i], played) << "frame " << i + 1;
        // 2 * 64 + 32 + 10 = 170, the start position plus the step.
        EXPECT_EQ(run.poses[i].x, 2 * 64 + 32 + 10) << "frame " << i + 1;
    }
    EXPECT_STREQ(ScreenNote.text, GetParam().note);
    EXPECT_EQ(ScreenNote.shown, 1);
    const std::vector<uint8_t> first = FirstLevel();
    EXPECT_EQ(AssetIdentity.levelFromFile, 1) << "a demo would name the refused file";
    // The checksum must still be that of the first level's bytes, although another file now has
    // its name.
    EXPECT_EQ(AssetIdentity.levelCrc, UpdateCrc32(0, first.data(), first.size()));
    // The note is drawn over the picture's lower part.
    const std::vector<uint32_t>& last = run.frames.back();
    // The picture of frame 4, recorded just before the file was replaced.
    const std::vector<uint32_t>& before = run.frames[kChangeAfter - 1];
    int32_t changedBelow = 0;
    int32_t changedAbove = 0;
    for (int32_t i = 0; i < kPixels; ++i) {
        // i / kScreenWidth is the row of the pixel. Changes from row 170 down are the note; a
        // change above it would mean that the scene itself was drawn differently.
        if (last[i] != before[i]) {
            (i / kScreenWidth >= 170 ? changedBelow : changedAbove) += 1;
        }
    }
    EXPECT_GT(changedBelow, 100);
    EXPECT_EQ(changedAbove, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, AssetWatchRefusalTest,
    ::testing::Values(
        RefusalCase{"WrongVersion",
                    [] {
                        // The lambda is called on the spot, because the header has to be altered
                        // before the bytes are built from it.
                        MapFileHeader header = ValidMapHeader();
                        header.version = 4;
                        return MapFileBytes(header);
                    }(),
                    "map.dat refused at offset 4: the version is not 1, 2 or 3"},
        RefusalCase{"CutGrid", MapFileBytes(ValidMapHeader(), {}, {}, 100),
                    "map.dat refused at offset 100: the file ends inside the 1024-byte grid"},
        RefusalCase{"StartInWall",
                    MapFileBytes(ValidMapHeader(), Grid({{2, 2}})),
                    "map.dat refused at offset 104: the start cell is a wall or a closed door"}),
    [](const auto& info) { return std::string(info.param.name); });

// The level's goals and what the player has done of them are part of the level that plays on.
TEST_F(AssetWatchTest, RefusedLevelKeepsTheGoalsAndProgressOfTheLevelInPlay) {
    MapFileHeader header = ValidMapHeader();
    header.spriteCount = 1;
    MapGoalsSection goals{};
    std::snprintf(goals.name, sizeof goals.name, "%s", "Goals");
    goals.spriteKinds[0] = kSpriteSilverKey;
    goals.cellMarks[9 + 9 * kMapSize] = kMarkExit;
    // Replaces the level from SetUp before the run, so the game starts on a level with goals.
    RenameOver("assets/map.dat",
               GoalsMapFileBytes(header, {}, {SpriteRecord{1000, 1000, 2, 0, 0, 0}}, goals));
    WatchRun run;
    LevelProgressRecord progress{};
    run.afterFrame = [&](uint32_t frame) {
        if (frame == 1) {
            // The key is marked as taken by hand. A reload that started the level afresh would
            // clear these values.
            LevelProgress.taken[0] = 1;
            LevelProgress.itemsTaken = 1;
            LevelProgress.keysHeld = kSilverKeyBit;
        }
        if (frame == kChangeAfter) {
            // Kept from the moment of the change, to compare the frame counter with its value at
            // the end.
            progress = LevelProgress;
            RenameOver("assets/map.dat", MapFileBytes(ValidMapHeader(), {}, {}, 100));
        }
    };
    RunGame(run, kChangeAfter + 20);
    ASSERT_STREQ(ScreenNote.text,
                 "map.dat refused at offset 100: the file ends inside the 1024-byte grid");
    // The whole record is compared, which also covers the fields left at zero.
    EXPECT_EQ(std::memcmp(&LevelGoals, &goals, sizeof goals), 0);
    EXPECT_EQ(LevelProgress.itemsTaken, 1);
    EXPECT_EQ(LevelProgress.taken[0], 1);
    EXPECT_EQ(LevelProgress.keysHeld, kSilverKeyBit);
    EXPECT_EQ(LevelProgress.itemCount, 1);
    // The counter went on from its value at the change, so the level was still being played after
    // the refusal.
    EXPECT_GT(LevelProgress.frames, progress.frames);
}

TEST_F(AssetWatchTest, RemovedLevelIsRefusedAndTheLevelPlaysOn) {
    WatchRun run;
    run.afterFrame = [&](uint32_t frame) {
        if (frame == kChangeAfter) {
            // The file is removed without a replacement, so there is no offset to name in the
            // note.
            fs::remove("assets/map.dat");
        }
    };
    RunGame(run, kChangeAfter + 20);
    EXPECT_EQ(run.grids.back(), GridOf(FirstLevel()));
    EXPECT_STREQ(ScreenNote.text, "map.dat refused: the file cannot be opened");
}

TEST_F(AssetWatchTest, OtherFilesInTheFolderReloadNothing) {
    WatchRun run;
    run.afterFrame = [&](uint32_t frame) {
        if (frame == 1) {
            // The first level's file has this door closed. An open door at the end shows that
            // neither the unrelated file nor the identical bytes caused a reload.
            MapGrid[6 + 2 * kMapSize] = kCellDoorOpen;
        }
        if (frame == kChangeAfter) {
            WriteBytes("assets/notes.txt", {'h', 'i'});
            RenameOver("assets/map.dat", FirstLevel());  // the same bytes again
        }
    };
    RunGame(run, kChangeAfter + 20);
    EXPECT_EQ(run.grids.back()[6 + 2 * kMapSize], kCellDoorOpen) << "the door was reset";
    EXPECT_EQ(ScreenNote.shown, 0);
}

TEST_F(AssetWatchTest, WithoutWatchingAChangedLevelIsNotLoaded) {
    WatchRun run;
    run.watch = false;
    run.afterFrame = [&](uint32_t frame) {
        if (frame == kChangeAfter) {
            RenameOver("assets/map.dat", SecondLevel(false));
        }
    };
    // As long as the watched runs in which the same change does arrive.
    RunGame(run, kRunFrames);
    EXPECT_EQ(run.grids.back(), GridOf(FirstLevel()));
}

TEST_F(AssetWatchTest, TexturePackIsReloadedAndABrokenOneRefused) {
    const std::vector<uint8_t> pack = TexturePackBytes(1, 65536);
    WatchRun run;
    std::vector<uint32_t> slotZeroAfterLoad;
    run.afterFrame = [&](uint32_t frame) {
        if (frame == kChangeAfter) {
            // Made during the run, so the watch has to discover the folder before it can see the
            // pack.
            fs::create_directories("assets/textures");
            RenameOver("assets/textures/texturepack.bin", pack);
        }
        // Frame 68, a second after the good pack was saved. Slot 0 is copied first, and then a
        // pack is written that announces two slots but has 40 bytes of the second.
        if (frame == kChangeAfter + kFramesPerSecond + 2) {
            slotZeroAfterLoad.assign(TextureBank, TextureBank + kTexelsPerSlot);
            RenameOver("assets/textures/texturepack.bin", TexturePackBytes(2, 65536 + 40));
        }
    };
    // The textures folder appears during the run: it is found within the next second.
    RunGame(run, kChangeAfter + 2 * (kFramesPerSecond + 2));
    // Stops the test before memcmp reads from a copy that was not made.
    ASSERT_EQ(slotZeroAfterLoad.size(), static_cast<size_t>(kTexelsPerSlot));
    EXPECT_EQ(std::memcmp(slotZeroAfterLoad.data(), pack.data() + 8, 65536), 0)
        << "slot 0 does not hold the pack's texels";
    EXPECT_EQ(std::memcmp(TextureBank, pack.data() + 8, 65536), 0) << "the refused pack came in";
    for (uint32_t u = 0; u < kTextureSize; u += 37) {
        for (uint32_t v = 0; v < kTextureSize; v += 41) {
            // Columns are stored apart from the slot's rows, so texel v of column u must equal the
            // slot's texel at v * kTextureSize + u. Loading a pack has to renew both; the steps of
            // 37 and 41 take samples.
            ASSERT_EQ(TextureColumn(0, u)[v], TextureSlot(0)[v * kTextureSize + u])
                << "the walls are drawn from the textures before the pack, column " << u;
        }
    }
    EXPECT_EQ(AssetIdentity.packFromFile, 1);
    EXPECT_EQ(AssetIdentity.packCrc, UpdateCrc32(0, pack.data(), pack.size()))
        << "a demo would name the refused pack";
    EXPECT_STREQ(ScreenNote.text, "texturepack.bin refused: the file ends before the last slot it announces");
}

TEST_F(AssetWatchTest, ALevelWrittenInStepsIsReadOnceTheFolderIsQuiet) {
    const std::vector<uint8_t> second = SecondLevel(false);
    // The first 100 bytes end inside the grid; read alone, they would be refused with a note.
    const std::vector<uint8_t> firstStep(second.begin(), second.begin() + 100);
    bool noted = false;
    WatchRun run;
    run.afterFrame = [&](uint32_t frame) {
        // Looked at after each frame, because a note could be gone again by the end of the run.
        noted = noted || ScreenNote.shown != 0;
        if (frame == kChangeAfter) {
            WriteInPlace("assets/map.dat", firstStep);
        }
        // One frame after the first part, so the folder has hardly been quiet in between.
        if (frame == kChangeAfter + 1) {
            WriteInPlace("assets/map.dat", second);
        }
    };
    RunGame(run, kRunFrames);
    EXPECT_FALSE(noted) << "the half-written level was read: " << ScreenNote.text;
    EXPECT_NE(FirstFrameWithGrid(run, GridOf(second)), 0u);
}

struct RemadeFolderCase {
    const char* name;
    const char* folder;
    const char* file;  // written into the folder made again
    std::vector<uint8_t> bytes;
};

// GoogleTest finds this function by the parameter's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const RemadeFolderCase& c, std::ostream* out) {
    *out << c.name;
}

class AssetWatchRemadeFolderTest : public AssetWatchTest,
                                   public ::testing::WithParamInterface<RemadeFolderCase> {};

// rm -rf FOLDER; mkdir FOLDER: the watch follows the name, not the folder that went.
TEST_P(AssetWatchRemadeFolderTest, AFolderRemovedAndMadeAgainIsWatchedAgain) {
    const RemadeFolderCase& c = GetParam();
    // Both folders exist before the run, so the textures case has a folder to remove.
    fs::create_directories("assets/textures");
    constexpr uint32_t kMadeAgainAfter = kChangeAfter + 3;
    WatchRun run;
    run.afterFrame = [&](uint32_t frame) {
        if (frame == kChangeAfter) {
            fs::remove_all(c.folder);
        }
        if (frame == kMadeAgainAfter) {
            fs::create_directories(c.folder);
        }
        // Frame 7 + 62 + 8 = 77, more than a second after the folder came back, so the watch has
        // had time to find it before the file is written.
        if (frame == kMadeAgainAfter + kFramesPerSecond + 8) {
            WriteBytes(fs::path(c.folder) / c.file, c.bytes);
        }
    };
    // 7 + 3 * 62 = 193 frames, which leaves 116 after the write.
    RunGame(run, kMadeAgainAfter + 3 * kFramesPerSecond);
    if (std::string(c.file) == "map.dat") {
        EXPECT_EQ(run.grids.back(), GridOf(c.bytes)) << "the level in the folder made again";
    } else {
        // The slot's texels follow the pack's first 8 bytes.
        EXPECT_EQ(std::memcmp(TextureBank, c.bytes.data() + 8, kTextureSlotBytes), 0)
            << "the pack in the folder made again";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, AssetWatchRemadeFolderTest,
    ::testing::Values(RemadeFolderCase{"Assets", "assets", "map.dat", SecondLevel(true)},
                      RemadeFolderCase{"Textures", "assets/textures", "texturepack.bin",
                                       TexturePackBytes(1, 65536)}),
    [](const auto& info) { return std::string(info.param.name); });
