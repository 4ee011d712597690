// quick_save_test.cpp -- F5 and F9: the state put back field by field, other levels and damaged files refused
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/data_folder.h"
#include "app/game_setup.h"
#include "app/level_chain.h"
#include "app/main_loop.h"
#include "app/quick_save_slot.h"
#include "app/shell_records.h"
#include "core/crc32.h"
#include "core/engine_state.h"
#include "platform/headless.h"
#include "tests/support/asset_files.h"
#include "tests/support/engine_reset.h"
#include "tests/support/scratch_dir.h"
#include "world/level_goals.h"
#include "world/map_grid.h"

namespace {

// Checks that a quick save restores the game's global records exactly, and that a save which is
// damaged, of another version or of another level leaves them untouched. Corridor builds small
// level files; StateNow copies the records into a GameState, PlaySome puts them in a mid-game
// state, and ExpectSameState compares two copies. Some tests call the save functions directly on
// the level loaded in SetUp, while others run the whole engine and send F5 and F9 as messages.
// Files live in a scratch folder, and the engine has to be pointed at its data folder before it
// saves or loads.
SpriteRecord SpriteAt(int32_t cellX, int32_t cellY) {
    return {cellX * 64 + 32, cellY * 64 + 32, 3, 0, 0, 0};
}

// A corridor along row 2: an item in (3, 2), the gold key in (4, 2), a gold lock on the door in
// (5, 2), a plain door in (8, 2), scenery in (10, 2), the exit in (12, 2); `next` follows it.
std::vector<uint8_t> Corridor(const char* next, uint8_t ceiling = 0) {
    // The grid is 32 x 32 with index x + y * 32, so (5, 2) is 69. Cells start as walls; the loop
    // opens row 2, and the doors must be set after it or it would clear them.
    std::vector<uint8_t> grid(1024, 1);
    for (int x = 1; x <= 12; ++x) {
        grid[x + 2 * 32] = 0;
    }
    grid[5 + 2 * 32] = kCellDoorClosed;
    grid[8 + 2 * 32] = kCellDoorClosed;
    MapFileHeader header = ValidMapHeader();
    header.spriteCount = 3;
    // The colour leaves the layout alone but changes the file's bytes, which gives the tests a
    // level that looks the same to a player's position and doors yet counts as another one.
    header.ceilingColor = ceiling;
    // Zeroing leaves sprite 2 with kind 0, which makes it the scenery in (10, 2).
    MapGoalsSection goals{};
    std::snprintf(goals.next, sizeof goals.next, "%s", next);
    goals.spriteKinds[0] = kSpriteItem;
    goals.spriteKinds[1] = kSpriteGoldKey;
    goals.cellMarks[5 + 2 * 32] = kMarkGoldLock;
    goals.cellMarks[12 + 2 * 32] = kMarkExit;
    // The order of the sprites fixes their index: 0 is the item, 1 the key, 2 the scenery.
    // LevelProgress.taken uses the same numbers.
    return GoalsMapFileBytes(header, grid, {SpriteAt(3, 2), SpriteAt(4, 2), SpriteAt(10, 2)}, goals);
}

// Everything a save holds, as the records hold it.
struct GameState {
    // The fields are copies and not pointers, since the records they come from are globals that
    // the tests overwrite afterwards.
    PlayerStateRecord pose;
    std::vector<uint8_t> grid;
    std::vector<uint8_t> marks;
    std::vector<uint8_t> taken;
    int32_t itemsTaken;
    uint32_t frames;
    uint8_t keysHeld;
    GamePhase phase;
    int32_t levelNumber;
    int32_t firstLevel;
    uint32_t totalFrames;
    int32_t totalItemsTaken;
    int32_t totalItems;
    uint32_t chainCrc;
};

GameState StateNow() {
    // The values fill GameState by position, so their order must follow its fields; swapping two
    // of the same type would still compile. A new field also needs a line in ExpectSameState.
    return {PlayerState,
            std::vector<uint8_t>(MapGrid, MapGrid + 1024),
            std::vector<uint8_t>(LevelGoals.cellMarks, LevelGoals.cellMarks + 1024),
            std::vector<uint8_t>(LevelProgress.taken, LevelProgress.taken + kMaxSprites),
            LevelProgress.itemsTaken,
            LevelProgress.frames,
            LevelProgress.keysHeld,
            GameRun.phase,
            GameRun.levelNumber,
            GameRun.firstLevel,
            GameRun.totalFrames,
            GameRun.totalItemsTaken,
            GameRun.totalItems,
            GameRun.chainCrc};
}

// Each field has its own non-fatal check, so one failed restore reports every field that differs.
void ExpectSameState(const GameState& a, const GameState& b) {
    EXPECT_EQ(a.pose.x, b.pose.x);
    EXPECT_EQ(a.pose.y, b.pose.y);
    EXPECT_EQ(a.pose.angle, b.pose.angle);
    EXPECT_EQ(a.grid, b.grid);
    EXPECT_EQ(a.marks, b.marks);
    EXPECT_EQ(a.taken, b.taken);
    EXPECT_EQ(a.itemsTaken, b.itemsTaken);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.keysHeld, b.keysHeld);
    EXPECT_EQ(a.phase, b.phase);
    EXPECT_EQ(a.levelNumber, b.levelNumber);
    EXPECT_EQ(a.firstLevel, b.firstLevel);
    EXPECT_EQ(a.totalFrames, b.totalFrames);
    EXPECT_EQ(a.totalItemsTaken, b.totalItemsTaken);
    EXPECT_EQ(a.totalItems, b.totalItems);
    EXPECT_EQ(a.chainCrc, b.chainCrc);
}

// The play of a level from its start: the key and the item taken, the locked door opened.
void PlaySome(int32_t x, uint32_t frames) {
    // y 160 is the middle of row 2 (2 * 64 + 32), and x 300 lies in cell 4, where the key was. The
    // position has to be open floor, or the save would be refused on loading.
    PlayerState = {x, 160, 17};
    LevelProgress.taken[0] = 1;
    LevelProgress.taken[1] = 1;
    LevelProgress.itemsTaken = 2;
    LevelProgress.keysHeld = kGoldKeyBit;
    LevelProgress.frames = frames;
    // The lock goes together with the door opening, as the state of a door opened with the key.
    LevelGoals.cellMarks[5 + 2 * 32] = kMarkNone;
    SetCell(5, 2, kCellDoorOpen);
    // The totals differ from each other, so a save that mixes up two of them shows in the
    // comparison.
    GameRun.totalFrames = 900;
    GameRun.totalItemsTaken = 4;
    GameRun.totalItems = 6;
    GameRun.chainCrc = 0x12345678u;
}

class QuickSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        HeadlessReset();
        level_ = Corridor("map2.dat");
        dir_.WriteFile("assets/map.dat", level_);
        dir_.WriteFile("assets/map2.dat", Corridor("", 0x40));
        UseDataFolder();
        // Loading from bytes gives the save functions a level to work on without running the
        // engine.
        LoadMapFromBytes(level_.data(), level_.size());
    }
    void TearDown() override {
        ResetEngineState();
        HeadlessReset();
    }

    // The tests call this again after their own ResetEngineState and before they save or load. It
    // sets the path but does not create the folder.
    void UseDataFolder() {
        std::snprintf(DataFolder.path, sizeof DataFolder.path, "%s",
                      (dir_.path() / "data").c_str());
    }
    std::string SavePath() const { return (dir_.path() / "data" / "quick-save.dat").string(); }
    // A missing file gives an empty vector and no error, so callers check the size or rely on a
    // save made just before.
    std::vector<uint8_t> SaveBytes() const {
        std::ifstream in(SavePath(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // The temporary stream replaces the old contents and closes at the end of the statement, so a
    // load that follows reads the complete file. The folder must exist already, because a stream
    // does not create it.
    void WriteSave(const std::vector<uint8_t>& bytes) const {
        std::ofstream(SavePath(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<uint8_t> level_;
    ScratchDir dir_;
};

std::string Note() {
    // Text left in a note that is no longer shown counts as no note.
    return ScreenNote.shown != 0 ? ScreenNote.text : "";
}

}  // namespace

TEST_F(QuickSaveTest, TheStateAfterALoadIsTheStateAtTheSaveFieldByField) {
    PlaySome(300, 77);
    const GameState saved = StateNow();
    QuickSaveGame();
    EXPECT_EQ(Note(), "Game saved");
    EXPECT_EQ(SaveBytes().size(), sizeof(QuickSaveFile));

    // The state is moved away from the save before loading. x 600 is in cell 9, beyond the plain
    // door, so the load must shut the door in cell 8 and open the one in cell 5 again.
    PlayerState = {600, 160, 300};
    SetCell(8, 2, kCellDoorOpen);
    SetCell(5, 2, kCellDoorClosed);
    LevelGoals.cellMarks[5 + 2 * 32] = kMarkGoldLock;
    LevelProgress.taken[1] = 0;
    LevelProgress.itemsTaken = 1;
    LevelProgress.keysHeld = 0;
    LevelProgress.frames = 500;
    // Loading must work from the tally too, although saving there is refused, and must bring the
    // saved phase back.
    GameRun.phase = GamePhase::kTally;
    GameRun.totalFrames = 1900;
    QuickLoadGame();
    EXPECT_EQ(Note(), "Game loaded");
    ExpectSameState(StateNow(), saved);
}

TEST_F(QuickSaveTest, ASaveOfAnotherLevelIsRefusedWithANoteAndChangesNothing) {
    PlaySome(300, 77);
    QuickSaveGame();
    const std::vector<uint8_t> other = Corridor("", 0x40);
    LoadMapFromBytes(other.data(), other.size());
    // Copied after the other level is loaded, because that is the state the refused load must
    // leave alone.
    const GameState before = StateNow();
    QuickLoadGame();
    EXPECT_EQ(Note(), "The quick save is of another level");
    ExpectSameState(StateNow(), before);
}

// Cut, grown, changed in any byte, or made by another version: refused whole.
TEST_F(QuickSaveTest, ADamagedSaveIsRefusedWhole) {
    PlaySome(300, 77);
    QuickSaveGame();
    const std::vector<uint8_t> good = SaveBytes();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* note;
    };
    std::vector<Case> cases = {
        {"torn", std::vector<uint8_t>(good.begin(), good.begin() + 700), "The quick save is damaged"},
        {"empty", {}, "The quick save is damaged"},
        {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), "The quick save is damaged"},
        {"one byte more", good, "The quick save is damaged"},
        {"a changed byte", good, "The quick save is damaged"},
        {"another version", good, "The quick save is of another version"},
    };
    // The list above only copies the good bytes for the last three cases; they are changed here by
    // index, so the order of the list matters.
    cases[3].bytes.push_back(0);
    // One flipped bit with the stored CRC left as it was, so the checksum no longer matches.
    cases[4].bytes[500] ^= 0x10;
    cases[5].bytes[8] = '0';
    // The CRC covers the bytes before its own field. It is computed anew so that the changed
    // version is what gets refused, with its own note, and not a wrong checksum.
    const uint32_t crc = UpdateCrc32(0, cases[5].bytes.data(), offsetof(QuickSaveFile, crc));
    std::memcpy(cases[5].bytes.data() + offsetof(QuickSaveFile, crc), &crc, sizeof crc);
    // A pose unlike the saved x of 300 makes a partly applied load visible.
    PlayerState = {600, 160, 300};
    const GameState before = StateNow();
    for (const Case& c : cases) {
        WriteSave(c.bytes);
        // Several cases expect the same text, so the note is cleared first; otherwise one left by
        // the case before would pass.
        ScreenNote = kInitialScreenNote;
        QuickLoadGame();
        EXPECT_EQ(Note(), c.note) << c.what;
        ExpectSameState(StateNow(), before);
    }
    std::filesystem::remove(SavePath());
    QuickLoadGame();
    EXPECT_EQ(Note(), "No quick save to load");
}

// A save whose CRC matches but whose state this level could never be in is refused too.
TEST_F(QuickSaveTest, ASaveThatDoesNotFitTheLevelIsRefused) {
    struct Case {
        const char* what;
        void (*change)(QuickSaveFile&);
    };
    // Open doors are stored as one bit per cell: (1, 2) is cell 65, so bit 1 of byte 8, and that
    // cell has no door. The level has three sprites, so taken[20] is beyond them; y 64 is in row
    // 1, a wall; x 522 is in cell 8, whose door is still shut; angles run from 0 to 511.
    const Case cases[] = {
        {"an open door in a wall", [](QuickSaveFile& s) { s.openDoors[(1 + 2 * 32) >> 3] |= 1u << ((1 + 2 * 32) & 7); }},
        {"the exit moved", [](QuickSaveFile& s) { s.cellMarks[12 + 2 * 32] = kMarkNone; }},
        {"a lock off a door", [](QuickSaveFile& s) { s.cellMarks[3 + 2 * 32] = kMarkSilverLock; }},
        {"scenery taken", [](QuickSaveFile& s) { s.taken[2] = 1; }},
        {"a sprite past the level's taken", [](QuickSaveFile& s) { s.taken[20] = 1; }},
        {"the pose in a wall", [](QuickSaveFile& s) { s.y = 64; }},
        {"the pose outside the grid", [](QuickSaveFile& s) { s.x = -5; }},
        {"the pose in a closed door", [](QuickSaveFile& s) { s.x = 8 * 64 + 10; }},
        {"an unknown key", [](QuickSaveFile& s) { s.keysHeld = 4; }},
        {"an angle past a turn", [](QuickSaveFile& s) { s.angle = 512; }},
    };
    PlaySome(300, 77);
    for (const Case& c : cases) {
        QuickSaveFile save;
        // Every case starts from a fresh, valid capture and makes one change, so the refusal can
        // be traced to it.
        CaptureQuickSave(save);
        c.change(save);
        // With a matching CRC the checksum cannot be the reason for the refusal.
        save.crc = UpdateCrc32(0, &save, offsetof(QuickSaveFile, crc));
        const GameState before = StateNow();
        EXPECT_EQ(RestoreQuickSave(save), QuickSaveOutcome::kDamaged) << c.what;
        ExpectSameState(StateNow(), before);
    }
}

TEST_F(QuickSaveTest, NothingIsSavedOnTheTallyOrWithoutADataFolder) {
    GameRun.phase = GamePhase::kTally;
    QuickSaveGame();
    EXPECT_EQ(Note(), "Nothing to save on the tally");
    // Back to playing, so the lack of a data folder is the one reason left for refusing.
    GameRun.phase = GamePhase::kPlaying;
    DataFolder = kInitialDataFolder;
    QuickSaveGame();
    EXPECT_EQ(Note(), "The game cannot be saved");
    // SavePath is built from the scratch folder and not from DataFolder, so it still names the
    // right place and covers both attempts.
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

// F5 and F9 reach the game as key messages between frames; --continue starts from the save, in
// its level of the chain.
TEST_F(QuickSaveTest, F5AndF9InTheGameAndContinueFromTheSave) {
    struct Notes {
        std::vector<GameState> states;
    } notes;
    ResetEngineState();
    UseDataFolder();
    LevelChain.startLevel = 2;
    // W is held for frames 1 to 12 and released for the rest. The player walks on for two frames
    // after the save, then stands still when the load comes.
    HeadlessSetKeyScript(std::vector<std::vector<int>>(12, std::vector<int>{'W'}));
    HeadlessSetPresentCallback(
        [](void* context, uint32_t presentation) {
            // Presentation n is stored at index n - 1, so the state F5 saves after presentation 10
            // is states[9].
            static_cast<Notes*>(context)->states.push_back(StateNow());
            if (presentation == 10) {
                HeadlessPostMessage(WM_KEYDOWN, VK_F5, 1);
            }
            if (presentation == 15) {
                HeadlessPostMessage(WM_KEYDOWN, VK_F9, 1);
            }
        },
        &notes);
    HeadlessSetCloseAfterFrames(17);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    HeadlessReset();
    ASSERT_EQ(notes.states.size(), 17u);
    EXPECT_EQ(notes.states[9].levelNumber, 2);
    const GameState atSave = notes.states[9];
    GameState expected = atSave;
    ++expected.frames;  // the frame after the load plays, standing still
    // Shows that the player really moved after the save, without which the load would have nothing
    // to undo.
    EXPECT_NE(notes.states[14].pose.x, atSave.pose.x);
    // F9 comes after presentation 15, so index 15 is the first frame after the load.
    ExpectSameState(notes.states[15], expected);

    ResetEngineState();
    UseDataFolder();
    std::string error;
    GameCommandLine options;
    options.continueGame = true;
    ASSERT_TRUE(PrepareGame(options, error)) << error;
    notes.states.clear();
    HeadlessSetPresentCallback(
        [](void* context, uint32_t) { static_cast<Notes*>(context)->states.push_back(StateNow()); },
        &notes);
    // One frame with no key held: the save is loaded and one frame is played, which must give the
    // same state as after F9.
    HeadlessSetCloseAfterFrames(1);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    ASSERT_EQ(notes.states.size(), 1u);
    ExpectSameState(notes.states[0], expected);
    EXPECT_EQ(Note(), "Game loaded");
}

TEST_F(QuickSaveTest, ContinueWithoutAGoodSaveSaysWhyAndDoesNotStart) {
    GameCommandLine options;
    options.continueGame = true;
    std::string error;
    EXPECT_FALSE(PrepareGame(options, error));
    EXPECT_EQ(error, "there is no quick save '" + SavePath() + "' to continue");
    // No save was made in this test, so the folder has to be created before WriteSave can put a
    // file there.
    std::filesystem::create_directories(dir_.path() / "data");
    WriteSave({1, 2, 3});
    EXPECT_FALSE(PrepareGame(options, error));
    EXPECT_EQ(error, "the quick save '" + SavePath() + "' is damaged");
}

// The level at the save's place in the chain changed since: the save is refused with a note and
// that level plays from its start.
TEST_F(QuickSaveTest, ContinueIntoALevelThatChangedStartsItAfresh) {
    ResetEngineState();
    UseDataFolder();
    LevelChain.startLevel = 2;
    HeadlessSetKeyScript(std::vector<std::vector<int>>(5, std::vector<int>{'W'}));
    HeadlessSetPresentCallback(
        [](void*, uint32_t presentation) {
            if (presentation == 5) {
                HeadlessPostMessage(WM_KEYDOWN, VK_F5, 1);
            }
        },
        nullptr);
    // One frame more than the one F5 follows, which lets the message be handled before the run
    // closes.
    HeadlessSetCloseAfterFrames(6);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    HeadlessReset();
    ASSERT_TRUE(std::filesystem::exists(SavePath()));

    // Only the ceiling colour changes, so the saved position and doors would still fit; the save
    // must be refused because the file is no longer the same.
    dir_.WriteFile("assets/map2.dat", Corridor("", 0x41));
    ResetEngineState();
    UseDataFolder();
    GameCommandLine options;
    options.continueGame = true;
    std::string error;
    // Preparing succeeds here, unlike with a damaged save: the refusal comes as a note in the
    // running game.
    ASSERT_TRUE(PrepareGame(options, error)) << error;
    HeadlessSetCloseAfterFrames(1);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    HeadlessReset();
    EXPECT_EQ(Note(), "The quick save is of another level");
    EXPECT_EQ(GameRun.levelNumber, 2);
    // 160 is the start position; the save was made after five frames of walking. The single
    // counted frame below confirms a fresh start.
    EXPECT_EQ(PlayerState.x, 160);
    EXPECT_EQ(LevelProgress.frames, 1u);
}
