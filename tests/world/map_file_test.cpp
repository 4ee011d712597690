// map_file_test.cpp -- the level file loader: accepted files, every failure and its fallback
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "core/crc32.h"
#include "tests/support/asset_files.h"
#include "tests/support/engine_reset.h"
#include "tests/support/scratch_dir.h"
#include "world/level_goals.h"
#include "world/map_file.h"
#include "world/map_grid.h"

namespace {

// Turns hand-built level files into engine state and checks what ends up in MapGrid, PlayerState,
// SpriteList, SceneColors, LevelGoals and LevelSounds. A file runs from header through a 32 by 32
// grid and sprite records to goals and sounds, and the tables here spoil it or cut it short in
// each of those parts. A refused file must end in the built-in level, while the colours of a
// header that was accepted stay. The results live in globals shared by all tests, so tables whose
// rows need a clean start call SetUp again for each row.
constexpr const char* kMapFile = "assets/map.dat";
constexpr int kHeaderSize = sizeof(MapFileHeader);
// The grid is one byte per cell, straight after the header. The offsets expected further down fix
// the numbers: the header takes 38 bytes, so the grid ends at 38 + 1024 = 1062 and the first
// sprite record starts there.
constexpr int kGridEnd = kHeaderSize + 1024;

// gtest builds a new fixture, and with it a new ScratchDir, for each test. The engine's globals
// are not part of the fixture and carry over, which is why SetUp has to put them back.
class MapFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the markers; the other way round it could wipe them.
        ResetEngineState();
        // Marker values: a fallback must reset what the built-in level sets and nothing else.
        for (SpriteRecord& sprite : SpriteList) {
            sprite = {-1, -1, 0xEE, 0, 0, 0};
        }
    }

    ScratchDir dir_;
};

// Every byte value somewhere, with the start cell left as floor so the loader accepts the start.
std::vector<uint8_t> PatternGrid(int startX, int startY) {
    std::vector<uint8_t> grid(1024);
    for (size_t i = 0; i < grid.size(); ++i) {
        // 31 is odd, so i * 31 modulo 256 takes all 256 values before it repeats. Over 1024 cells
        // each value turns up four times, so one cell can be overwritten without losing a value
        // from the grid.
        grid[i] = static_cast<uint8_t>(i * 31 + 7);
    }
    // Cells are stored row by row. For (3, 4) the index is 3 + 4 * 32 = 131, where the pattern
    // would leave 131 * 31 + 7 = 4068, or 228 in a byte, instead of floor.
    grid[static_cast<size_t>(startX + startY * 32)] = 0;
    return grid;
}

// The last two fields get bit patterns of their own so that a test can see them copied from the
// file unchanged. The default texture 3 differs from the marker 0xEE, so slot 0 of SpriteList
// tells whether a record ever reached it.
SpriteRecord Sprite(int32_t x, int32_t y, uint32_t texture = 3, int32_t scale = 0) {
    return {x, y, texture, scale, 0xABCDEF01u, 0x55AA55AAu};
}

// Has no table of the built-in level to compare with, so it copies the loaded grid, lets
// LoadDefaultMap write the built-in one over it and compares the two. The copy has to come first,
// and MapGrid no longer holds what was loaded once this returns.
bool GridIsBuiltIn() {
    const std::vector<uint8_t> loaded(MapGrid, MapGrid + 1024);
    LoadDefaultMap();
    return loaded == std::vector<uint8_t>(MapGrid, MapGrid + 1024);
}

// A cell is 64 units wide, so 160 is the centre of cell 2: 2 * 64 + 32. Tests of refused files put
// the start in column 7, which would give 480, to tell the file's start from this one.
bool PlayerIsAtBuiltInStart() {
    return PlayerState.x == 160 && PlayerState.y == 160 && PlayerState.angle == 0;
}

}  // namespace

TEST_F(MapFileTest, MissingFileFallsBackToBuiltInLevel) {
    EXPECT_EQ(LoadMapFile(), 0);
    EXPECT_TRUE(GridIsBuiltIn());
    EXPECT_TRUE(PlayerIsAtBuiltInStart());
    EXPECT_EQ(spriteCount, 0);
    EXPECT_EQ(SceneColors.ceilingColor, kInitialSceneColors.ceilingColor);
    // The fallback sets the count to 0 but does not clear the records, so the marker is still
    // there.
    EXPECT_EQ(SpriteList[0].texture, 0xEEu);
}

TEST_F(MapFileTest, GridAndStartWithoutSpritesLoad) {
    MapFileHeader header = ValidMapHeader();
    header.startCellX = 3;
    header.startCellY = 4;
    header.startAngle = 100;
    header.spriteCount = 0;
    const std::vector<uint8_t> grid = PatternGrid(3, 4);
    // Records after the grid are ignored when the header announces none.
    dir_.WriteFile(kMapFile, MapFileBytes(header, grid, {Sprite(1, 2)}));
    EXPECT_EQ(LoadMapFile(), 1);
    // The grid arrives byte for byte, unusual codes included; of all the cells, the loader is
    // particular only about the one the player starts in.
    EXPECT_EQ(std::vector<uint8_t>(MapGrid, MapGrid + 1024), grid);
    EXPECT_EQ(PlayerState.x, 224);
    EXPECT_EQ(PlayerState.y, 288);
    EXPECT_EQ(PlayerState.angle, 100);
    EXPECT_EQ(spriteCount, 0);
    EXPECT_EQ(SpriteList[0].texture, 0xEEu);
}

TEST_F(MapFileTest, StartIsTheCellCentreAndTheLowNineBitsOfTheAngle) {
    struct Case {
        uint16_t cellX, cellY, angle;
        int32_t x, y, expectedAngle;
    };
    // Cell 31 has its centre at 31 * 64 + 32 = 2016, and cell 0 at 32. The angle keeps its low
    // nine bits, a range of 0 to 511: 65535 and 1023 both become 511, and 512 wraps to 0.
    const Case cases[] = {
        {3, 4, 65535, 224, 288, 511},
        {0, 0, 512, 32, 32, 0},
        {31, 0, 511, 2016, 32, 511},
        {0, 31, 1023, 32, 2016, 511},
    };
    for (const Case& c : cases) {
        MapFileHeader header = ValidMapHeader();
        header.startCellX = c.cellX;
        header.startCellY = c.cellY;
        header.startAngle = c.angle;
        dir_.WriteFile(kMapFile, MapFileBytes(header));
        EXPECT_EQ(LoadMapFile(), 1);
        EXPECT_EQ(PlayerState.x, c.x);
        EXPECT_EQ(PlayerState.y, c.y);
        EXPECT_EQ(PlayerState.angle, c.expectedAngle);
    }
}

TEST_F(MapFileTest, ZeroColoursKeepTheCurrentOnes) {
    struct Case {
        uint32_t fileCeiling, fileFloor, ceiling, floor;
    };
    // A zero means that the file names no colour. Ceiling and floor are decided apart, so a row
    // that sets one must leave the other at its initial value. Even 0x00000001 counts as a colour,
    // and the top byte of 0xFF123456 is kept.
    const Case cases[] = {
        {0, 0, 0x00383838, 0x00222222},
        {0x00000001, 0, 0x00000001, 0x00222222},
        {0, 0xFF123456, 0x00383838, 0xFF123456},
    };
    for (const Case& c : cases) {
        // An accepted file changes the current colours. Without this line the ceiling of the
        // second row would still be in place when the third row expects the initial one.
        SceneColors = kInitialSceneColors;
        MapFileHeader header = ValidMapHeader();
        header.ceilingColor = c.fileCeiling;
        header.floorColor = c.fileFloor;
        dir_.WriteFile(kMapFile, MapFileBytes(header));
        EXPECT_EQ(LoadMapFile(), 1);
        EXPECT_EQ(SceneColors.ceilingColor, c.ceiling);
        EXPECT_EQ(SceneColors.floorColor, c.floor);
    }
}

TEST_F(MapFileTest, SpriteCountAbove32LoadsTheFirst32) {
    std::vector<SpriteRecord> sprites;
    for (int i = 0; i < 40; ++i) {
        sprites.push_back(Sprite(i * 64, i, static_cast<uint32_t>(i)));
    }
    MapFileHeader header = ValidMapHeader();
    header.spriteCount = 40;
    // The header announces 40 sprites both times. With 40 records in the file the last eight go
    // unused; with 32 the file ends right after the last one wanted. The second file is accepted
    // only if the count is limited to 32 before the loader works out how many bytes the records
    // need.
    for (size_t records : {40u, 32u}) {
        dir_.WriteFile(kMapFile, MapFileBytes(header, {},
                                              {sprites.begin(), sprites.begin() + records}));
        EXPECT_EQ(LoadMapFile(), 1) << records;
        EXPECT_EQ(spriteCount, 32);
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(SpriteList[i].x, i * 64);
            EXPECT_EQ(SpriteList[i].texture, static_cast<uint32_t>(i));
            // The loader copies whole records, so these two fields hold what the file had in them,
            // not zeros.
            EXPECT_EQ(SpriteList[i].distanceSq, 0xABCDEF01u);
            EXPECT_EQ(SpriteList[i].reserved, 0x55AA55AAu);
        }
    }
}

// Version 1 positions carry 16 bits of fraction. 100.5 becomes 100, and the value just below -3
// becomes -4, where cutting off the fraction would give -3. The extremes give INT32_MIN / 65536 =
// -32768 and, rounded down, 32767. Version 2 passes the same numbers through untouched. The pairs
// are also loaded with x and y swapped, so that each axis meets both signs.
TEST_F(MapFileTest, VersionSelectsTheUnitOfSpritePositions) {
    const int32_t halfPast100 = 100 * 65536 + 32768;  // 100.5
    const int32_t justBelowMinus3 = -3 * 65536 - 1;   // -3 less one 65536th
    struct Case {
        uint16_t version;
        int32_t fileX, fileY;
        int32_t x, y;
    };
    // A version 1 position is Fixed16, rounded toward minus infinity on either axis.
    const Case cases[] = {
        {1, halfPast100, justBelowMinus3, 100, -4},
        {1, justBelowMinus3, halfPast100, -4, 100},
        {1, -1, -65536, -1, -1},
        {1, INT32_MIN, INT32_MAX, -32768, 32767},
        {2, halfPast100, justBelowMinus3, halfPast100, justBelowMinus3},
        {2, justBelowMinus3, halfPast100, justBelowMinus3, halfPast100},
    };
    for (const Case& c : cases) {
        MapFileHeader header = ValidMapHeader();
        header.version = c.version;
        header.spriteCount = 1;
        // Texture and scale are no positions: 19 and -5 must come out the same in either version.
        dir_.WriteFile(kMapFile, MapFileBytes(header, {}, {Sprite(c.fileX, c.fileY, 19, -5)}));
        EXPECT_EQ(LoadMapFile(), 1);
        EXPECT_EQ(SpriteList[0].x, c.x) << "version " << c.version << ", x " << c.fileX;
        EXPECT_EQ(SpriteList[0].y, c.y) << "version " << c.version << ", y " << c.fileY;
        EXPECT_EQ(SpriteList[0].texture, 19u);
        EXPECT_EQ(SpriteList[0].scale, -5);
    }
}

TEST_F(MapFileTest, RejectedHeadersLeaveColoursAlone) {
    struct Case {
        const char* name;
        // A plain function pointer will do because the lambdas in the table capture nothing.
        void (*spoil)(MapFileHeader&);
    };
    // Version 257 and width 288 are chosen for their low bytes, 1 and 32, which are valid values
    // on their own. A check that looked at one byte of the 16-bit field would let both through.
    const Case cases[] = {
        {"lower-case magic", [](MapFileHeader& h) { h.magic[3] = 'o'; }},
        {"other magic", [](MapFileHeader& h) { h.magic[0] = 'X'; }},
        {"version 0", [](MapFileHeader& h) { h.version = 0; }},
        {"version 4", [](MapFileHeader& h) { h.version = 4; }},
        {"version 257", [](MapFileHeader& h) { h.version = 257; }},
        {"width 31", [](MapFileHeader& h) { h.width = 31; }},
        {"width 288", [](MapFileHeader& h) { h.width = 32 + 256; }},
        {"height 64", [](MapFileHeader& h) { h.height = 64; }},
    };
    for (const Case& c : cases) {
        // gtest calls SetUp once before the test body, so the loop repeats it to give each row
        // fresh colours and markers.
        SetUp();
        MapFileHeader header = ValidMapHeader();
        header.ceilingColor = 0x00ABCDEF;
        header.startCellX = 7;
        header.spriteCount = 1;
        c.spoil(header);
        // The file differs from the built-in level in grid, start column, ceiling colour and
        // sprites, so anything that leaks out of a refused file shows up in one of the checks
        // below.
        dir_.WriteFile(kMapFile, MapFileBytes(header, PatternGrid(7, 2), {Sprite(5, 5)}));
        EXPECT_EQ(LoadMapFile(), 0) << c.name;
        EXPECT_TRUE(GridIsBuiltIn()) << c.name;
        EXPECT_TRUE(PlayerIsAtBuiltInStart()) << c.name;
        EXPECT_EQ(spriteCount, 0) << c.name;
        EXPECT_EQ(SceneColors.ceilingColor, kInitialSceneColors.ceilingColor) << c.name;
        EXPECT_EQ(SpriteList[0].texture, 0xEEu) << c.name;
    }
}

// What a cut file leaves behind shows the order in which the loader works. Once all 38 header
// bytes are there the colours are applied, and they stay even though the grid or the records then
// fail. Records go straight into SpriteList, so a file with two of three leaves the first in slot
// 0. The sprite count of 0 is what keeps such leftovers out of the game.
TEST_F(MapFileTest, FilesCutShortFallBackAndKeepAcceptedColours) {
    struct Case {
        const char* name;
        int64_t size;
        bool headerAccepted;
        bool spritesTouched;
    };
    // A sprite record is six 4-byte fields, 24 bytes, so three of them end at 1062 + 72 = 1134.
    constexpr int kRecordsEnd = kGridEnd + 3 * 24;
    const Case cases[] = {
        {"empty file", 0, false, false},
        {"header short by one byte", kHeaderSize - 1, false, false},
        {"grid cut after the header", kHeaderSize, true, false},
        {"grid short by one byte", kGridEnd - 1, true, false},
        {"no records", kGridEnd, true, false},
        {"two of three records", kGridEnd + 2 * 24, true, true},
        {"two and a half records", kGridEnd + 2 * 24 + 12, true, true},
        {"last record short by one byte", kRecordsEnd - 1, true, true},
    };
    for (const Case& c : cases) {
        SetUp();
        MapFileHeader header = ValidMapHeader();
        header.ceilingColor = 0x00ABCDEF;
        header.floorColor = 0x00FEDCBA;
        header.startCellX = 7;
        header.spriteCount = 3;
        dir_.WriteFile(kMapFile, MapFileBytes(header, PatternGrid(7, 2),
                                              {Sprite(1, 1), Sprite(2, 2), Sprite(3, 3)}, c.size));
        EXPECT_EQ(LoadMapFile(), 0) << c.name;
        EXPECT_TRUE(GridIsBuiltIn()) << c.name;
        EXPECT_TRUE(PlayerIsAtBuiltInStart()) << c.name;
        EXPECT_EQ(spriteCount, 0) << c.name;
        EXPECT_EQ(SceneColors.ceilingColor, c.headerAccepted ? 0x00ABCDEFu : 0x00383838u) << c.name;
        EXPECT_EQ(SceneColors.floorColor, c.headerAccepted ? 0x00FEDCBAu : 0x00222222u) << c.name;
        // 3 is the default texture of Sprite(), so it marks a record that was copied; 0xEE means
        // that nothing was.
        EXPECT_EQ(SpriteList[0].texture, c.spritesTouched ? 3u : 0xEEu) << c.name;
    }
}

TEST_F(MapFileTest, AFolderInPlaceOfTheFileFallsBack) {
    // Writing a file below this path turns assets/map.dat itself into a folder. On Linux a folder
    // can be opened for reading and only the read then fails, so a loader can't rely on the open
    // to notice it.
    dir_.WriteFile("assets/map.dat/inner", {1, 2, 3});
    EXPECT_EQ(LoadMapFile(), 0);
    EXPECT_TRUE(GridIsBuiltIn());
}

// A start the player could never leave is refused like any broken file: built-in level, colours
// of the accepted header kept.
TEST_F(MapFileTest, StartOutsideTheGridOrInASolidCellFallsBack) {
    struct Case {
        const char* name;
        uint16_t cellX, cellY;
        uint8_t code;  // stored in the start cell when it is inside the grid
        int32_t result;
    };
    // Column 32 in row 5 shows why the column needs a test of its own: as an index it is 32 + 5 *
    // 32 = 192, a valid cell that belongs to row 6 and is floor here. Row 32 gives 5 + 32 * 32 =
    // 1029, past the 1024 cells. Of the door codes, 5 is closed and refused while 6 is open and
    // accepted; 21 counts as a wall.
    const Case cases[] = {
        {"wall", 3, 4, 1, 0},
        {"closed door", 3, 4, 5, 0},
        {"wall drawn with the door texture", 3, 4, 21, 0},
        {"wall code 255", 31, 31, 255, 0},
        {"column 65535", 65535, 0, 0, 0},
        {"column 32", 32, 5, 0, 0},
        {"row 32", 5, 32, 0, 0},
        {"open door", 3, 4, 6, 1},
        {"floor in the last cell", 31, 31, 0, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        MapFileHeader header = ValidMapHeader();
        header.startCellX = c.cellX;
        header.startCellY = c.cellY;
        header.ceilingColor = 0x00ABCDEF;
        header.spriteCount = 1;
        std::vector<uint8_t> grid(1024, 0);
        // A start outside the grid has no cell to hold the code. Storing it anyway would change a
        // cell of another row or write past the end of the vector.
        if (c.cellX < 32 && c.cellY < 32) {
            grid[c.cellX + c.cellY * 32u] = c.code;
        }
        dir_.WriteFile(kMapFile, MapFileBytes(header, grid, {Sprite(100, 100)}));
        EXPECT_EQ(LoadMapFile(), c.result) << c.name;
        EXPECT_EQ(SceneColors.ceilingColor, 0x00ABCDEFu) << c.name;
        if (c.result == 0) {
            EXPECT_TRUE(GridIsBuiltIn()) << c.name;
            EXPECT_TRUE(PlayerIsAtBuiltInStart()) << c.name;
            EXPECT_EQ(spriteCount, 0) << c.name;
            // The marker survives although the file holds a whole record, so the start cell is
            // tested before any record is copied.
            EXPECT_EQ(SpriteList[0].texture, 0xEEu) << c.name;
        } else {
            EXPECT_EQ(spriteCount, 1) << c.name;
        }
    }
}

// Each failure row comes with the byte where it lies: the failing field, the start cell's grid
// byte, or the end of a file cut short.
TEST_F(MapFileTest, EveryFailureIsReportedWithItsByteOffset) {
    struct Case {
        const char* name;
        void (*spoil)(MapFileHeader&);
        // A size of -1 keeps the whole file; any other value is the length it is cut to, which for
        // a cut file is also the offset reported.
        int64_t size;
        MapFileFailure failure;
        uint32_t offset;
    };
    auto keep = [](MapFileHeader&) {};
    // The header's fields give the offsets 0 for the magic, 4 for the version, 6 and 8 for width
    // and height, and 10 and 12 for the start cell. A solid start is reported at the cell's own
    // byte instead: (9, 4) lies at 38 + 9 + 4 * 32 = 175.
    const Case cases[] = {
        {"empty", keep, 0, MapFileFailure::kHeaderCut, 0},
        {"header cut", keep, 20, MapFileFailure::kHeaderCut, 20},
        {"magic", [](MapFileHeader& h) { h.magic[2] = 'v'; }, -1, MapFileFailure::kWrongMagic, 0},
        {"version", [](MapFileHeader& h) { h.version = 4; }, -1, MapFileFailure::kWrongVersion, 4},
        {"width", [](MapFileHeader& h) { h.width = 16; }, -1, MapFileFailure::kWrongWidth, 6},
        {"height", [](MapFileHeader& h) { h.height = 0; }, -1, MapFileFailure::kWrongHeight, 8},
        {"grid cut", keep, 500, MapFileFailure::kGridCut, 500},
        {"column", [](MapFileHeader& h) { h.startCellX = 32; }, -1,
         MapFileFailure::kStartColumnOutsideGrid, 10},
        {"row", [](MapFileHeader& h) { h.startCellY = 40000; }, -1,
         MapFileFailure::kStartRowOutsideGrid, 12},
        {"solid", [](MapFileHeader& h) { h.startCellX = 9; h.startCellY = 4; }, -1,
         MapFileFailure::kStartInSolidCell, 175},
        {"records cut", keep, 1062 + 30, MapFileFailure::kSpritesCut, 1092},
        {"whole", keep, -1, MapFileFailure::kNone, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        MapFileHeader header = ValidMapHeader();
        header.spriteCount = 2;
        c.spoil(header);
        std::vector<uint8_t> grid(1024, 0);
        // This wall is in the grid of every row, but only the "solid" row starts on it, so it does
        // not disturb the others.
        grid[9 + 4 * 32] = 2;
        const std::vector<uint8_t> bytes =
            MapFileBytes(header, grid, {Sprite(1, 1), Sprite(2, 2)}, c.size);
        // For the empty row the vector's data() may be null, so the loader has to look at the size
        // before it reads a byte.
        const MapLoadReport report = LoadMapFromBytes(bytes.data(), bytes.size());
        EXPECT_EQ(report.failure, c.failure) << c.name;
        EXPECT_EQ(report.offset, c.offset) << c.name;
        EXPECT_EQ(spriteCount, c.failure == MapFileFailure::kNone ? 2 : 0) << c.name;
    }
}

// The tools' entry and the game's see the same file the same way.
TEST_F(MapFileTest, BytesInMemoryLoadLikeTheFile) {
    MapFileHeader header = ValidMapHeader();
    header.version = 1;
    header.spriteCount = 1;
    header.floorColor = 0x00102030;
    const std::vector<uint8_t> bytes =
        MapFileBytes(header, PatternGrid(2, 2), {Sprite(-3 * 65536 - 1, 7 * 65536, 9, 5)});
    dir_.WriteFile(kMapFile, bytes);
    // The rest of the test compares with the result of this load, so there is no point in going on
    // if it failed.
    ASSERT_EQ(LoadMapFile(), 1);
    const std::vector<uint8_t> fromFile(MapGrid, MapGrid + 1024);
    const SpriteRecord spriteFromFile = SpriteList[0];
    // Clears what the first load left, so the checks below can pass only if the second load builds
    // the same state from the bytes alone.
    SetUp();
    EXPECT_EQ(LoadMapFromBytes(bytes.data(), bytes.size()).failure, MapFileFailure::kNone);
    EXPECT_EQ(std::vector<uint8_t>(MapGrid, MapGrid + 1024), fromFile);
    // Version 1 applies here too: -3 * 65536 - 1 is rounded down to -4, the same as when the level
    // came from a file.
    EXPECT_EQ(SpriteList[0].x, -4);
    EXPECT_EQ(SpriteList[0].y, spriteFromFile.y);
    EXPECT_EQ(SceneColors.floorColor, 0x00102030u);
    EXPECT_EQ(PlayerState.x, 160);
}

// A tool reads a level into records it owns, as stored; the game's records stay as they were.
TEST_F(MapFileTest, ReadingIntoTheCallersRecordsLeavesTheGameAlone) {
    MapFileHeader header = ValidMapHeader();
    header.version = 1;
    header.spriteCount = 40;
    header.ceilingColor = 0x00405060;
    std::vector<SpriteRecord> stored;
    for (int32_t i = 0; i < 32; ++i) {
        // Each position has a fraction that loading would drop. The last record holds x = 2031621
        // and y = -2031617; loaded into the game they would be 31 and -32, but ReadMapFromBytes
        // must hand back the stored numbers.
        stored.push_back(Sprite(i * 65536 + 5, -i * 65536 - 1, static_cast<uint32_t>(i), 0));
    }
    const std::vector<uint8_t> grid = PatternGrid(2, 2);
    const std::vector<uint8_t> bytes = MapFileBytes(header, grid, stored);
    // The game's state is copied before the read, to be compared with what is there afterwards.
    const std::vector<uint8_t> gameGrid(MapGrid, MapGrid + 1024);
    const PlayerStateRecord gamePlayer = PlayerState;
    const uint32_t gameCeiling = SceneColors.ceilingColor;

    MapFileHeader readHeader{};
    std::vector<uint8_t> readGrid(1024);
    // The caller provides the room: 1024 grid bytes and 32 records. 32 are enough even though the
    // header says 40, because the reader stops there and reports 32 as the count.
    std::vector<SpriteRecord> readSprites(32);
    const MapLoadReport report = ReadMapFromBytes(bytes.data(), bytes.size(),
                                                  {&readHeader, readGrid.data(), readSprites.data()});
    ASSERT_EQ(report.failure, MapFileFailure::kNone);
    EXPECT_EQ(report.spriteCount, 32);
    // The braces make a copy for EXPECT_EQ, which takes its arguments by reference. A 38-byte
    // header with 32-bit fields is not naturally aligned, and a packed field can't be bound to a
    // reference.
    EXPECT_EQ(uint32_t{readHeader.ceilingColor}, 0x00405060u);
    EXPECT_EQ(readGrid, grid);
    EXPECT_EQ(readSprites[31].x, 31 * 65536 + 5);
    EXPECT_EQ(readSprites[31].y, -31 * 65536 - 1);

    EXPECT_EQ(std::vector<uint8_t>(MapGrid, MapGrid + 1024), gameGrid);
    EXPECT_EQ(PlayerState.x, gamePlayer.x);
    EXPECT_EQ(SceneColors.ceilingColor, gameCeiling);
    EXPECT_EQ(spriteCount, 0);
    EXPECT_EQ(SpriteList[0].texture, 0xEEu);
}

// The identity a demo header names: the CRC-32 of the bytes the loader read, nothing after them.
TEST_F(MapFileTest, TheLoadedLevelIsKnownByTheBytesTheLoaderRead) {
    const std::vector<uint8_t> level = MapFileBytes(ValidMapHeader(), PatternGrid(2, 2));
    std::vector<uint8_t> withTail = level;
    withTail.insert(withTail.end(), {1, 2, 3});
    MapFileHeader badMagic = ValidMapHeader();
    badMagic.magic[0] = 'X';
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint8_t fromFile;
        uint32_t crc;
    };
    // The checksum of the level without its tail serves for both accepted rows, since three bytes
    // after the level must not change its identity.
    const uint32_t levelCrc = UpdateCrc32(0, level.data(), level.size());
    const Case cases[] = {
        {"a level", level, 1, levelCrc},
        {"a level with bytes after it", withTail, 1, levelCrc},
        {"a rejected level", MapFileBytes(badMagic), 0, 0},
    };
    for (const Case& c : cases) {
        dir_.WriteFile(kMapFile, c.bytes);
        // Sevens in every field make a missing write visible. A refused level has to set its flag
        // and checksum to 0, while packCrc must still be 7 afterwards because loading a level has
        // no business with the texture pack.
        AssetIdentity = AssetIdentityRecord{7, 7, 7, 7};
        LoadMapFile();
        EXPECT_EQ(AssetIdentity.levelFromFile, c.fromFile) << c.what;
        EXPECT_EQ(AssetIdentity.levelCrc, c.crc) << c.what;
        EXPECT_EQ(AssetIdentity.packCrc, 7u) << c.what;
        AssetIdentity = AssetIdentityRecord{7, 7, 7, 7};
        LoadMapFromBytes(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(AssetIdentity.levelFromFile, c.fromFile) << c.what << " in memory";
        EXPECT_EQ(AssetIdentity.levelCrc, c.crc) << c.what << " in memory";
    }
    std::remove(kMapFile);
    LoadMapFile();
    EXPECT_EQ(AssetIdentity.levelFromFile, 0);
}

namespace {

// A corridor level's goals: a name, a next file, a par, two items and a key among three sprites,
// an exit on floor and a gold lock on the door at (6, 2).
MapGoalsSection CorridorGoals() {
    // The zero fill is part of a valid section: the loader refuses anything but zeros after the
    // end of the name, and snprintf writes only the text and one zero. It also leaves the
    // remaining cells without a mark.
    MapGoalsSection goals{};
    std::snprintf(goals.name, sizeof goals.name, "%s", "The Corridor");
    std::snprintf(goals.next, sizeof goals.next, "%s", "map2.dat");
    goals.parSeconds = 90;
    goals.spriteKinds[0] = kSpriteItem;
    goals.spriteKinds[1] = kSpriteScenery;
    goals.spriteKinds[2] = kSpriteGoldKey;
    // Marks are indexed like the grid, x + y * 32, so the exit at (9, 2) is entry 73 and the lock
    // at (6, 2) is entry 70.
    goals.cellMarks[9 + 2 * 32] = kMarkExit;
    goals.cellMarks[6 + 2 * 32] = kMarkGoldLock;
    return goals;
}

std::vector<uint8_t> CorridorGrid() {
    std::vector<uint8_t> grid(1024, 0);
    // Code 5 is a closed door. The gold lock of CorridorGoals sits on this cell, and a lock
    // anywhere but on a door gets the level refused, so the two have to move together.
    grid[6 + 2 * 32] = 5;
    return grid;
}

std::vector<SpriteRecord> CorridorSprites() {
    return {Sprite(200, 160), Sprite(300, 160), Sprite(400, 160)};
}

// The goals follow the last sprite record without a gap, at 1062 + 72 = 1134. This holds only for
// three sprites; adding one to CorridorSprites would shift it by 24.
constexpr uint32_t kGoalsOffset = kGridEnd + 3 * 24;

}  // namespace

TEST_F(MapFileTest, AVersionThreeLevelLoadsItsGoals) {
    MapFileHeader header = ValidMapHeader();
    header.spriteCount = 3;
    const MapGoalsSection goals = CorridorGoals();
    dir_.WriteFile(kMapFile, GoalsMapFileBytes(header, CorridorGrid(), CorridorSprites(), goals));
    ASSERT_EQ(LoadMapFile(), 1);
    // The section is kept exactly as stored, unused kinds and reserved bytes included, so one
    // comparison of the raw bytes covers it.
    EXPECT_EQ(std::memcmp(&LevelGoals, &goals, sizeof goals), 0);
    EXPECT_STREQ(LevelGoals.name, "The Corridor");
    EXPECT_EQ(CellMarkAt(9, 2), kMarkExit);
    // Both lookups accept an index outside the level: a cell off the grid has no mark, and a
    // sprite past the third counts as scenery.
    EXPECT_EQ(CellMarkAt(-1, 2), kMarkNone);
    EXPECT_EQ(SpriteKindOf(2), kSpriteGoldKey);
    EXPECT_EQ(SpriteKindOf(3), kSpriteScenery);
    // Sprite positions are whole world units, as in version 2.
    EXPECT_EQ(SpriteList[2].x, 400);
    // The corridor's kinds are one item, one piece of scenery and one key, so a count of 2 means
    // that the key is counted as well.
    EXPECT_EQ(LevelProgress.itemCount, 2);
    EXPECT_EQ(LevelProgress.itemsTaken, 0);
}

// A level of an older version, a broken one and the built-in level have no goals: nothing of a
// level that played before them is left.
TEST_F(MapFileTest, LevelsWithoutAGoalsSectionHaveNoGoals) {
    MapFileHeader header = ValidMapHeader();
    header.spriteCount = 3;
    const std::vector<uint8_t> withGoals =
        GoalsMapFileBytes(header, CorridorGrid(), CorridorSprites(), CorridorGoals());
    MapFileHeader version1 = ValidMapHeader();
    version1.version = 1;
    version1.spriteCount = 1;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"version 2", MapFileBytes(header, CorridorGrid(), CorridorSprites())},
        {"version 1", MapFileBytes(version1, {}, {Sprite(65536, 65536)})},
        {"goals cut", std::vector<uint8_t>(withGoals.begin(), withGoals.end() - 1)},
        {"no file", {}},
    };
    const MapGoalsSection none{};
    for (const Case& c : cases) {
        dir_.WriteFile(kMapFile, withGoals);
        ASSERT_EQ(LoadMapFile(), 1);
        // A fresh load leaves this at 0, so it is raised by hand to give the next load something
        // to clear.
        LevelProgress.itemsTaken = 1;
        // An empty vector stands for a missing file, not for a file of zero bytes, so the level is
        // deleted. The path is relative, which works because the scratch folder is the current
        // one.
        if (c.bytes.empty()) {
            std::remove(kMapFile);
        } else {
            dir_.WriteFile(kMapFile, c.bytes);
        }
        LoadMapFile();
        EXPECT_EQ(std::memcmp(&LevelGoals, &none, sizeof none), 0) << c.name;
        EXPECT_EQ(LevelProgress.itemCount, 0) << c.name;
        EXPECT_EQ(LevelProgress.itemsTaken, 0) << c.name;
    }
}

// Each broken goal is refused with the byte where it lies, like any other failure: the built-in
// level in place, the accepted header's colours kept.
TEST_F(MapFileTest, BrokenGoalsAreRefusedAtTheirByte) {
    struct Case {
        const char* name;
        void (*spoil)(MapGoalsSection&);
        int64_t size;
        MapFileFailure failure;
        uint32_t offset;
    };
    auto keep = [](MapGoalsSection&) {};
    // Inside the section the name takes bytes 0 to 31, next 32 to 63, the sprite kinds start at 68
    // and the cell marks at 100. Kind 1 is thus reported at 69 and mark 40 at 140. Text that never
    // ends is reported at the last byte of its field, 31 or 63. The short memcpy calls overwrite
    // only the start of "map2.dat"; its remaining letters and its zero stay, so the fault is the
    // character at 32 or 33 and not a missing end.
    const Case cases[] = {
        {"whole", keep, -1, MapFileFailure::kNone, 0},
        {"no goals section", keep, kGoalsOffset, MapFileFailure::kGoalsCut, kGoalsOffset},
        {"goals short by one byte", keep, kGoalsOffset + 1123, MapFileFailure::kGoalsCut,
         kGoalsOffset + 1123},
        {"control character in the name", [](MapGoalsSection& g) { g.name[3] = '\n'; }, -1,
         MapFileFailure::kNameNotText, kGoalsOffset + 3},
        {"name byte above 126", [](MapGoalsSection& g) { g.name[0] = '\x80'; }, -1,
         MapFileFailure::kNameNotText, kGoalsOffset},
        {"name without a zero", [](MapGoalsSection& g) { std::memset(g.name, 'A', 32); }, -1,
         MapFileFailure::kNameNotText, kGoalsOffset + 31},
        {"text after the name's zero", [](MapGoalsSection& g) { g.name[20] = 'x'; }, -1,
         MapFileFailure::kNameNotText, kGoalsOffset + 20},
        {"next in another folder", [](MapGoalsSection& g) { std::memcpy(g.next, "../x.dat", 8); },
         -1, MapFileFailure::kNextNotFileName, kGoalsOffset + 32},
        {"next with a separator", [](MapGoalsSection& g) { std::memcpy(g.next, "a/b.dat", 7); },
         -1, MapFileFailure::kNextNotFileName, kGoalsOffset + 33},
        {"next with a backslash", [](MapGoalsSection& g) { std::memcpy(g.next, "a\\b", 3); }, -1,
         MapFileFailure::kNextNotFileName, kGoalsOffset + 33},
        {"next on a drive", [](MapGoalsSection& g) { std::memcpy(g.next, "C:x", 3); }, -1,
         MapFileFailure::kNextNotFileName, kGoalsOffset + 33},
        {"next without a zero", [](MapGoalsSection& g) { std::memset(g.next, 'a', 32); }, -1,
         MapFileFailure::kNextNotFileName, kGoalsOffset + 63},
        {"sprite kind 4", [](MapGoalsSection& g) { g.spriteKinds[1] = 4; }, -1,
         MapFileFailure::kUnknownSpriteKind, kGoalsOffset + 69},
        {"cell mark 4", [](MapGoalsSection& g) { g.cellMarks[40] = 4; }, -1,
         MapFileFailure::kUnknownCellMark, kGoalsOffset + 140},
        {"exit in a wall", [](MapGoalsSection& g) { g.cellMarks[0] = kMarkExit; }, -1,
         MapFileFailure::kExitOffFloor, kGoalsOffset + 100},
        {"exit on a door", [](MapGoalsSection& g) { g.cellMarks[6 + 2 * 32] = kMarkExit; }, -1,
         MapFileFailure::kExitOffFloor, kGoalsOffset + 100 + 70},
        {"lock on floor", [](MapGoalsSection& g) { g.cellMarks[7 + 2 * 32] = kMarkSilverLock; },
         -1, MapFileFailure::kLockOffDoor, kGoalsOffset + 100 + 71},
    };
    for (const Case& c : cases) {
        SetUp();
        MapFileHeader header = ValidMapHeader();
        header.spriteCount = 3;
        header.ceilingColor = 0x00ABCDEF;
        MapGoalsSection goals = CorridorGoals();
        c.spoil(goals);
        std::vector<uint8_t> grid = CorridorGrid();
        // Gives the "exit in a wall" row its wall. No other row marks this cell or starts in it.
        grid[0] = 1;
        const std::vector<uint8_t> bytes =
            GoalsMapFileBytes(header, grid, CorridorSprites(), goals, c.size);
        const MapLoadReport report = LoadMapFromBytes(bytes.data(), bytes.size());
        EXPECT_EQ(report.failure, c.failure) << c.name;
        EXPECT_EQ(report.offset, c.offset) << c.name;
        EXPECT_EQ(SceneColors.ceilingColor, 0x00ABCDEFu) << c.name;
        if (c.failure != MapFileFailure::kNone) {
            EXPECT_TRUE(GridIsBuiltIn()) << c.name;
            EXPECT_EQ(spriteCount, 0) << c.name;
            // The corridor marks (9, 2) as its exit, so a mark found here would have come from the
            // refused file.
            EXPECT_EQ(LevelGoals.cellMarks[9 + 2 * 32], kMarkNone) << c.name;
        }
    }
}

// Only the kinds of the sprites the file holds are read; a name of dots inside a longer one and a
// next of the characters allowed are plain file names.
TEST_F(MapFileTest, GoalBytesPastWhatTheLevelUsesAreNotTested) {
    MapFileHeader header = ValidMapHeader();
    header.spriteCount = 3;
    MapGoalsSection goals = CorridorGoals();
    // In a slot that is in use a kind of 4 is already refused. Slot 3 belongs to no sprite, as the
    // header counts three, and so even 200 passes.
    goals.spriteKinds[3] = 200;
    goals.reserved = 0xFFFF;
    std::snprintf(goals.next, sizeof goals.next, "%s", "Level-2_b..dat");
    const std::vector<uint8_t> bytes = GoalsMapFileBytes(header, CorridorGrid(), CorridorSprites(), goals);
    EXPECT_EQ(LoadMapFromBytes(bytes.data(), bytes.size()).failure, MapFileFailure::kNone);
    EXPECT_STREQ(LevelGoals.next, "Level-2_b..dat");
}

namespace {

// The goals section is 1124 bytes long, so the sounds start at 1134 + 1124 = 2258, again for a
// level of three sprites.
constexpr uint32_t kSoundsOffset = kGoalsOffset + sizeof(MapGoalsSection);

// The corridor with its own door-open sound (slot 2) and music; cut to `size` when not negative.
std::vector<uint8_t> CorridorWithSounds(void (*spoil)(MapSoundsSection&), int64_t size = -1) {
    MapFileHeader header = ValidMapHeader();
    header.spriteCount = 3;
    std::vector<uint8_t> bytes =
        GoalsMapFileBytes(header, CorridorGrid(), CorridorSprites(), CorridorGoals());
    MapSoundsSection sounds{};
    // The loader recognises the section by these bytes. With others in their place it would take
    // all that follows for a tail and skip it without an error.
    std::memcpy(sounds.magic, kMapSoundsMagic, sizeof kMapSoundsMagic);
    sounds.slots[2] = LevelSoundRecipe{1, 100, 300, 400, 10, 40};
    sounds.slots[kLevelMusicSlot] = LevelSoundRecipe{2, 110, 110, 1000, 1000, 20};
    // Runs once the valid recipes are in place, so a row changes only what it wants to break and
    // the rest stays acceptable.
    spoil(sounds);
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&sounds);
    bytes.insert(bytes.end(), raw, raw + sizeof sounds);
    if (size >= 0) {
        // The cut is made on the finished file, so the size counts from the start of the file and
        // not from the start of the sounds.
        bytes.resize(static_cast<size_t>(size));
    }
    return bytes;
}

}  // namespace

// The sounds after the goals load with the level; out-of-range numbers and a cut section are
// refused at their byte like the rest of the file, and other bytes there are no part of it.
TEST_F(MapFileTest, ALevelsSoundsLoadAfterItsGoals) {
    struct Case {
        const char* name;
        void (*spoil)(MapSoundsSection&);
        int64_t size;
        MapFileFailure failure;
        uint32_t offset;
    };
    auto keep = [](MapSoundsSection&) {};
    // Four bytes of magic come first, then 12 bytes per slot, so slot 3 starts at 2258 + 4 + 36 =
    // 2298. A recipe is six 2-byte numbers, which is why the rows below add 2, 4, 6, 8 or 10 to
    // it.
    constexpr uint32_t kSlot3 = kSoundsOffset + 4 + 3 * 12;
    // The numbers lie just past their limits: pitch 20001, length 1001, an attack of 11 in a sound
    // of 10, loudness 101. The fields are tested in order, so the last row also shows that wave 3
    // and an attack as long as the sound itself are accepted, as it fails only at its final
    // number. The music recipe proves the same for a length of 1000.
    const Case cases[] = {
        {"whole", keep, -1, MapFileFailure::kNone, 0},
        {"cut inside", keep, kSoundsOffset + 100, MapFileFailure::kSoundsCut, kSoundsOffset + 100},
        {"wave 4", [](MapSoundsSection& s) { s.slots[3] = {4, 1, 1, 1, 0, 0}; }, -1,
         MapFileFailure::kBadSoundRecipe, kSlot3},
        {"no pitch", [](MapSoundsSection& s) { s.slots[3] = {0, 0, 1, 1, 0, 0}; }, -1,
         MapFileFailure::kBadSoundRecipe, kSlot3 + 2},
        {"pitch too high", [](MapSoundsSection& s) { s.slots[3] = {0, 1, 20001, 1, 0, 0}; }, -1,
         MapFileFailure::kBadSoundRecipe, kSlot3 + 4},
        {"too long", [](MapSoundsSection& s) { s.slots[3] = {0, 1, 1, 1001, 0, 0}; }, -1,
         MapFileFailure::kBadSoundRecipe, kSlot3 + 6},
        {"attack past the end", [](MapSoundsSection& s) { s.slots[3] = {0, 1, 1, 10, 11, 0}; },
         -1, MapFileFailure::kBadSoundRecipe, kSlot3 + 8},
        {"too loud", [](MapSoundsSection& s) { s.slots[3] = {3, 1, 1, 10, 10, 101}; }, -1,
         MapFileFailure::kBadSoundRecipe, kSlot3 + 10},
    };
    for (const Case& c : cases) {
        SetUp();
        // Fills the sounds with junk that is not zero. A refused file then has to clear them for
        // the check of slot 2 to hold.
        std::memset(&LevelSounds, 0xEE, sizeof LevelSounds);
        const std::vector<uint8_t> bytes = CorridorWithSounds(c.spoil, c.size);
        const MapLoadReport report = LoadMapFromBytes(bytes.data(), bytes.size());
        EXPECT_EQ(report.failure, c.failure) << c.name;
        EXPECT_EQ(report.offset, c.offset) << c.name;
        if (c.failure == MapFileFailure::kNone) {
            EXPECT_TRUE(IsLevelSoundSet(LevelSounds.slots[2])) << c.name;
            EXPECT_EQ(LevelSounds.slots[kLevelMusicSlot].wave, 2) << c.name;
            // Sounds that were read belong to the level's identity: the checksum runs over the
            // whole file, unlike that of a level with an unknown tail.
            EXPECT_EQ(AssetIdentity.levelCrc, UpdateCrc32(0, bytes.data(), bytes.size())) << c.name;
        } else {
            EXPECT_TRUE(GridIsBuiltIn()) << c.name;
            EXPECT_FALSE(IsLevelSoundSet(LevelSounds.slots[2])) << c.name;
        }
    }
}

TEST_F(MapFileTest, BytesAfterTheGoalsThatAreNoSoundsAreIgnoredAndUncounted) {
    MapFileHeader header = ValidMapHeader();
    header.spriteCount = 3;
    const std::vector<uint8_t> level =
        GoalsMapFileBytes(header, CorridorGrid(), CorridorSprites(), CorridorGoals());
    // The first tail is shorter than the four bytes of the magic, and the second is long enough
    // but does not match it. Neither counts as a cut section; that error needs a matching magic
    // with too few bytes after it.
    for (const std::vector<uint8_t>& tail :
         {std::vector<uint8_t>{'S', 'N'}, std::vector<uint8_t>{'S', 'N', 'D', 'X', 0, 0, 0, 0}}) {
        std::vector<uint8_t> bytes = level;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        std::memset(&LevelSounds, 0xEE, sizeof LevelSounds);
        EXPECT_EQ(LoadMapFromBytes(bytes.data(), bytes.size()).failure, MapFileFailure::kNone);
        // Computed over the level without the tail, so skipped bytes do not change which level a
        // demo refers to.
        EXPECT_EQ(AssetIdentity.levelCrc, UpdateCrc32(0, level.data(), level.size()));
        const MapSoundsSection none{};
        // The junk written before the load must be gone: a level without sounds leaves every slot
        // zero instead of keeping those of the level before it.
        EXPECT_EQ(std::memcmp(&LevelSounds, &none, sizeof none), 0);
    }
}
