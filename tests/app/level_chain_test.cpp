// level_chain_test.cpp -- whole games run headless: walks to an exit, the tally, the next level
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/data_folder.h"
#include "app/game_setup.h"
#include "app/level_chain.h"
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

namespace {

constexpr uint32_t kMaxFrames = 128;
constexpr size_t kPixels = kScreenWidth * kScreenHeight;

// What each presentation showed and where the game stood.
struct FrameNotes {
    std::vector<std::vector<uint32_t>> pictures;
    std::vector<GameRunRecord> runs;
    std::vector<LevelProgressRecord> progress;
    std::vector<std::string> notes;
};

void NotePresentation(void* context, uint32_t) {
    FrameNotes& notes = *static_cast<FrameNotes*>(context);
    notes.pictures.emplace_back(Framebuffer, Framebuffer + kPixels);
    notes.runs.push_back(GameRun);
    notes.progress.push_back(LevelProgress);
    notes.notes.emplace_back(ScreenNote.shown != 0 ? ScreenNote.text : "");
}

// A corridor along row 2 from column 1 to column 12, walls everywhere else; start (2, 2) facing +x.
std::vector<uint8_t> CorridorGrid() {
    std::vector<uint8_t> grid(1024, 1);
    for (int x = 1; x <= 12; ++x) {
        grid[x + 2 * 32] = 0;
    }
    return grid;
}

SpriteRecord SpriteAt(int32_t cellX, int32_t cellY, uint32_t texture) {
    return {cellX * 64 + 32, cellY * 64 + 32, texture, 0, 0, 0};
}

MapGoalsSection Goals(const char* name, const char* next) {
    MapGoalsSection goals{};
    std::snprintf(goals.name, sizeof goals.name, "%s", name);
    std::snprintf(goals.next, sizeof goals.next, "%s", next);
    return goals;
}

// Level 1: an item in cell (3, 2), a scenery sprite in cell (8, 2), the exit at (4, 2), then map2.dat.
std::vector<uint8_t> FirstLevel() {
    MapFileHeader header = ValidMapHeader();
    header.spriteCount = 2;
    header.ceilingColor = 0x00405060;
    MapGoalsSection goals = Goals("First Hall", "map2.dat");
    goals.parSeconds = 30;
    goals.spriteKinds[0] = kSpriteItem;
    goals.cellMarks[4 + 2 * 32] = kMarkExit;
    return GoalsMapFileBytes(header, CorridorGrid(), {SpriteAt(3, 2, 3), SpriteAt(8, 2, 4)}, goals);
}

// Level 2: starts at (6, 2) facing -x, with two items and its exit at (9, 2); no level follows.
std::vector<uint8_t> LastLevel() {
    MapFileHeader header = ValidMapHeader();
    header.startCellX = 6;
    header.startAngle = 256;
    header.spriteCount = 2;
    header.floorColor = 0x00203040;
    MapGoalsSection goals = Goals("", "");
    goals.spriteKinds[0] = kSpriteItem;
    goals.spriteKinds[1] = kSpriteItem;
    goals.cellMarks[9 + 2 * 32] = kMarkExit;
    return GoalsMapFileBytes(header, CorridorGrid(), {SpriteAt(3, 2, 3), SpriteAt(11, 2, 3)}, goals);
}

// Frames holding `key`, then `count` frames holding nothing.
void Hold(std::vector<std::vector<int>>& script, int key, int frames) {
    script.insert(script.end(), static_cast<size_t>(frames), std::vector<int>{key});
}

void Rest(std::vector<std::vector<int>>& script, int frames) {
    script.insert(script.end(), static_cast<size_t>(frames), std::vector<int>{});
}

class LevelChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        HeadlessReset();
        dir_.WriteFile("assets/map.dat", FirstLevel());
        dir_.WriteFile("assets/map2.dat", LastLevel());
    }
    void TearDown() override {
        ResetEngineState();
        HeadlessReset();
    }

    FrameNotes Run(const std::vector<std::vector<int>>& script, uint32_t frames) {
        FrameNotes notes;
        HeadlessSetPresentCallback(NotePresentation, &notes);
        HeadlessSetKeyScript(script);
        HeadlessSetCloseAfterFrames(frames);
        EXPECT_EQ(HeadlessRun(RunEngine), 0);
        HeadlessReset();
        return notes;
    }

    ScratchDir dir_;
};

// Walking east from x = 160 at 3 units a frame reaches the exit cell (x = 256) in frame 32; the
// item in cell (3, 2) is taken on the way.
constexpr int kExitFrame = 32;

}  // namespace

TEST_F(LevelChainTest, AnExitShowsTheTallyAndANewPressGoesOnToTheNextLevelAsItsOwnStartShowsIt) {
    std::vector<std::vector<int>> script;
    Hold(script, 'W', kExitFrame + 8);
    Rest(script, 2);
    Hold(script, 'E', 1);
    const int pressFrame = static_cast<int>(script.size());
    const FrameNotes notes = Run(script, static_cast<uint32_t>(pressFrame));
    ASSERT_EQ(notes.runs.size(), static_cast<size_t>(pressFrame));

    EXPECT_EQ(notes.runs[kExitFrame - 2].phase, GamePhase::kPlaying);
    const size_t exit = kExitFrame - 1;
    EXPECT_EQ(notes.runs[exit].phase, GamePhase::kTally);
    EXPECT_EQ(notes.runs[exit].lastLevel, 0);
    EXPECT_EQ(notes.progress[exit].frames, static_cast<uint32_t>(kExitFrame));
    EXPECT_EQ(notes.progress[exit].itemsTaken, 1);
    EXPECT_EQ(notes.progress[exit].itemCount, 1);
    // The tally stays while W is still held from the walk and while nothing is pressed.
    for (int frame = kExitFrame; frame < pressFrame - 1; ++frame) {
        EXPECT_EQ(notes.runs[static_cast<size_t>(frame)].phase, GamePhase::kTally) << frame + 1;
        EXPECT_EQ(notes.pictures[static_cast<size_t>(frame)], notes.pictures[exit]) << frame + 1;
    }
    EXPECT_NE(notes.pictures[exit], notes.pictures[exit - 1]);
    const GameRunRecord& next = notes.runs.back();
    EXPECT_EQ(next.phase, GamePhase::kPlaying);
    EXPECT_EQ(next.levelNumber, 2);
    EXPECT_EQ(next.totalFrames, static_cast<uint32_t>(kExitFrame));
    EXPECT_EQ(next.totalItemsTaken, 1);
    EXPECT_EQ(notes.progress.back().itemCount, 2);

    ResetEngineState();
    LevelChain.startLevel = 2;
    const FrameNotes started = Run({}, 1);
    ASSERT_EQ(started.pictures.size(), 1u);
    EXPECT_EQ(started.runs[0].levelNumber, 2);
    EXPECT_TRUE(notes.pictures.back() == started.pictures[0])
        << "the first frame of level 2 differs from the first frame of --level 2";
}

TEST_F(LevelChainTest, TheLastExitEndsTheGameWithItsTotalsAndNoPressGoesOn) {
    std::vector<std::vector<int>> script;
    Hold(script, 'W', kExitFrame);
    Hold(script, 'E', 1);
    // Level 2: east from x = 416 to the exit at x = 576 takes a turn round and 54 frames.
    Hold(script, VK_LEFT, 64);
    Hold(script, 'W', 60);
    Rest(script, 1);
    Hold(script, 'E', 1);
    Rest(script, 1);
    const FrameNotes notes = Run(script, static_cast<uint32_t>(script.size()));
    const GameRunRecord& end = notes.runs.back();
    EXPECT_EQ(end.phase, GamePhase::kTally);
    EXPECT_EQ(end.lastLevel, 1);
    EXPECT_EQ(end.levelNumber, 2);
    EXPECT_EQ(end.totalItemsTaken, 1);
    EXPECT_EQ(end.totalItems, 3);
    EXPECT_EQ(end.totalFrames, static_cast<uint32_t>(kExitFrame) + notes.progress.back().frames);
    EXPECT_EQ(notes.progress.back().itemsTaken, 0);
}

TEST_F(LevelChainTest, ALevelNumberPastTheEndOfTheChainStartsAtItsLastLevel) {
    struct Case {
        int32_t asked;
        int32_t played;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{5, 2}}) {
        ResetEngineState();
        LevelChain.startLevel = c.asked;
        const FrameNotes notes = Run({}, 1);
        EXPECT_EQ(notes.runs[0].levelNumber, c.played) << c.asked;
        EXPECT_EQ(PlayerState.x, c.played == 1 ? 160 : 416) << c.asked;
    }
}

// A next level that is missing or refused ends the game at this exit.
TEST_F(LevelChainTest, AMissingOrBrokenNextLevelMakesThisTheLastLevel) {
    std::vector<uint8_t> broken = LastLevel();
    broken.resize(500);
    for (const bool missing : {true, false}) {
        ResetEngineState();
        if (missing) {
            std::remove("assets/map2.dat");
        } else {
            dir_.WriteFile("assets/map2.dat", broken);
        }
        std::vector<std::vector<int>> script;
        Hold(script, 'W', kExitFrame);
        Rest(script, 1);
        Hold(script, 'E', 1);
        const FrameNotes notes = Run(script, static_cast<uint32_t>(script.size()));
        EXPECT_EQ(notes.runs.back().phase, GamePhase::kTally) << missing;
        EXPECT_EQ(notes.runs.back().lastLevel, 1) << missing;
        EXPECT_EQ(notes.runs.back().levelNumber, 1) << missing;
    }
}

// The gold key lies behind the player: the locked door refuses and says why, then opens once the
// key is taken, and stays unlocked.
TEST_F(LevelChainTest, ALockedDoorRefusesWithANoteAndOpensOnceItsKeyIsTaken) {
    MapFileHeader header = ValidMapHeader();
    header.spriteCount = 1;
    std::vector<uint8_t> grid = CorridorGrid();
    grid[3 + 2 * 32] = kCellDoorClosed;
    MapGoalsSection goals = Goals("Locked", "");
    goals.spriteKinds[0] = kSpriteGoldKey;
    goals.cellMarks[3 + 2 * 32] = kMarkGoldLock;
    dir_.WriteFile("assets/map.dat", GoalsMapFileBytes(header, grid, {SpriteAt(1, 2, 3)}, goals));
    std::vector<std::vector<int>> script;
    Hold(script, 'E', 1);
    Rest(script, 1);
    Hold(script, 'S', 11);
    Hold(script, 'W', 11);
    Hold(script, 'E', 1);
    const FrameNotes notes = Run(script, static_cast<uint32_t>(script.size()));
    EXPECT_EQ(notes.notes[0], "You need the gold key");
    EXPECT_EQ(notes.progress[0].keysHeld, 0);
    EXPECT_EQ(notes.progress.back().keysHeld, kGoldKeyBit);
    EXPECT_EQ(notes.progress.back().itemsTaken, 1);
    EXPECT_EQ(GetCell(3, 2), kCellDoorOpen);
    EXPECT_EQ(CellMarkAt(3, 2), kMarkNone);
}

// A demo recorded through the exit into the next level plays back to the same frames.
TEST_F(LevelChainTest, ADemoRunsAcrossLevelsExactly) {
    std::vector<std::vector<int>> script;
    Hold(script, 'W', kExitFrame + 3);
    Hold(script, VK_SPACE, 1);
    Hold(script, VK_RIGHT, 20);
    Hold(script, 'W', 10);
    const uint32_t frames = static_cast<uint32_t>(script.size());
    std::string error;
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "walk.demo", ""}, error)) << error;
    const FrameNotes recorded = Run(script, frames);
    ASSERT_EQ(recorded.runs.back().levelNumber, 2);

    ResetEngineState();
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "", "walk.demo"}, error)) << error;
    const FrameNotes played = Run({}, frames);
    ASSERT_EQ(played.pictures.size(), recorded.pictures.size());
    for (size_t i = 0; i < played.pictures.size(); ++i) {
        EXPECT_TRUE(played.pictures[i] == recorded.pictures[i]) << "frame " << i + 1;
    }
    EXPECT_EQ(played.runs.back().levelNumber, 2);
}


// The walk of both levels: level 1's exit in frame 32, `dawdle` frames of rest in level 2, then
// its exit; the game's end holds the tally.
std::vector<std::vector<int>> WholeGame(int dawdle) {
    std::vector<std::vector<int>> script;
    Hold(script, 'W', kExitFrame);
    Hold(script, 'E', 1);
    Rest(script, dawdle);
    Hold(script, VK_LEFT, 64);
    Hold(script, 'W', 60);
    Rest(script, 1);
    return script;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

uint32_t CrcOf(const std::vector<uint8_t>& bytes) {
    return UpdateCrc32(0, bytes.data(), bytes.size());
}

// Each tally compares with the data folder's best times, made when missing; only a faster run
// replaces them, and the game's best counts the whole chain.
TEST_F(LevelChainTest, TalliesKeepTheBestTimesOfEachLevelAndOfTheWholeGame) {
    const std::string folder = (dir_.path() / "data" / "murvo3d").string();
    const uint32_t first = CrcOf(FirstLevel());
    const uint32_t last = CrcOf(LastLevel());
    const uint8_t crcs[8] = {
        static_cast<uint8_t>(first), static_cast<uint8_t>(first >> 8),
        static_cast<uint8_t>(first >> 16), static_cast<uint8_t>(first >> 24),
        static_cast<uint8_t>(last), static_cast<uint8_t>(last >> 8),
        static_cast<uint8_t>(last >> 16), static_cast<uint8_t>(last >> 24)};
    const uint32_t game = UpdateCrc32(0, crcs, sizeof crcs);
    std::string afterFirst;
    for (const int dawdle : {10, 30, 0}) {
        ResetEngineState();
        std::snprintf(DataFolder.path, sizeof DataFolder.path, "%s", folder.c_str());
        const std::vector<std::vector<int>> script = WholeGame(dawdle);
        const FrameNotes notes = Run(script, static_cast<uint32_t>(script.size()));
        const GameRunRecord& firstTally = notes.runs[kExitFrame - 1];
        EXPECT_EQ(firstTally.levelBest, static_cast<uint32_t>(kExitFrame)) << dawdle;
        EXPECT_EQ(firstTally.levelBestNew, dawdle == 10 ? 1 : 0) << dawdle;
        const GameRunRecord& end = notes.runs.back();
        ASSERT_EQ(end.lastLevel, 1) << dawdle;
        EXPECT_EQ(end.chainCrc, game);
        EXPECT_EQ(end.gameBestNew, dawdle != 30 ? 1 : 0) << dawdle;
        char expected[128];
        const uint32_t best = dawdle == 30 ? 0 : end.totalFrames;
        if (dawdle == 10) {
            afterFirst = std::to_string(end.totalFrames);
        }
        const std::string gameBest = best != 0 ? std::to_string(best) : afterFirst;
        std::snprintf(expected, sizeof expected, "level %08x %d\nlevel %08x %u\ngame %08x %s\n",
                      first, kExitFrame, last, end.levelBest, game, gameBest.c_str());
        EXPECT_EQ(ReadText(folder + "/best-times.txt"), expected) << dawdle;
        EXPECT_EQ(end.gameBest, static_cast<uint32_t>(std::stoul(gameBest))) << dawdle;
    }
}

// A timedemo of a demo recorded through the exit plays on into the next level and ends with the
// demo's last frame.
TEST_F(LevelChainTest, ATimedemoPlaysThroughTheExitIntoTheNextLevel) {
    std::vector<std::vector<int>> script;
    Hold(script, 'W', kExitFrame + 3);
    Hold(script, VK_SPACE, 1);
    Hold(script, 'W', 10);
    const uint32_t frames = static_cast<uint32_t>(script.size());
    std::string error;
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "through.demo", ""}, error)) << error;
    const FrameNotes recorded = Run(script, frames);
    ASSERT_EQ(recorded.runs.back().levelNumber, 2);

    ResetEngineState();
    GameCommandLine options;
    options.timedemoPath = "through.demo";
    ASSERT_TRUE(PrepareGame(options, error)) << error;
    const FrameNotes timed = Run({}, frames + 50);
    EXPECT_EQ(timed.pictures.size(), recorded.pictures.size());
    EXPECT_EQ(timed.runs.back().levelNumber, 2);
    EXPECT_TRUE(timed.pictures.back() == recorded.pictures.back());
}

// A demo names the chain's first level, map.dat, and the level it started at when not the first.
TEST_F(LevelChainTest, ADemoHeaderNamesTheChainsFirstLevelAndWhereTheGameStarted) {
    char first[64];
    std::snprintf(first, sizeof first, "# level: crc32 %08x", static_cast<unsigned>(CrcOf(FirstLevel())));
    for (const int32_t start : {1, 2}) {
        ResetEngineState();
        std::string error;
        GameCommandLine options{"", "start.demo", ""};
        options.startLevel = start;
        ASSERT_TRUE(PrepareGame(options, error)) << error;
        Run({{'W'}}, 1);
        const std::string expected = std::string(first) + (start == 1 ? "\n" : ", level 2\n");
        EXPECT_NE(ReadText("start.demo").find(expected), std::string::npos) << ReadText("start.demo");
    }
}
