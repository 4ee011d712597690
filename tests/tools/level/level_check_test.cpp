// level_check_test.cpp -- what check says about a level file: verdicts, summaries and warnings
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_reset.h"
#include "tools/level/level_check.h"
#include "tools/level/level_text.h"

namespace {

// A closed 6 x 5 room around open floor, start (1, 1), built from text so the cases read as maps.
LevelImage RoomLevel(const std::string& extraLines, const std::vector<std::string>& rows) {
    // The extra lines go straight in front of "grid", so each must bring its own newline. The
    // start is fixed at (1, 1), so the second character of the second row has to be floor or an
    // open door, or the parse fails.
    std::string text = "murvo-level 1\nstart 1 1 east\n" + extraLines + "grid\n";
    for (const std::string& row : rows) {
        text += row + "\n";
    }
    text += "end\n";
    LevelImage level;
    TextError error;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a level.
    EXPECT_TRUE(ParseLevelText(text, level, error)) << error.message;
    return level;
}

// '1' is a wall, '.' floor, '+' a closed door and '-' an open one. Cells to the right of and below
// these rows are filled with wall up to 32 x 32.
const std::vector<std::string> kRoom = {"111111", "1....1", "1....1", "1....1", "111111"};
// The door is at (3, 2); the start is in the left room.
const std::vector<std::string> kTwoRooms = {"1111111", "1..1..1", "1..+..1", "1..1..1", "1111111"};
// The doors are at (3, 2) and (6, 2), so the right room is reached through both.
const std::vector<std::string> kThreeRooms = {"1111111111", "1..1..1..1", "1..+..+..1", "1..1..1..1",
                                             "1111111111"};

}  // namespace

TEST(LevelCheckTest, WarningsNameWhatLoadsButIsLikelyAMistake) {
    // Warnings give positions in world units, 64 to a cell: 4.5 1.5 becomes (288, 96), and 1.25
    // 1.75 becomes (80, 112), which still lies in cell (1, 1). In "door into a wall" the cell
    // above the door is open but the one below is not, so one open side is not enough. With the
    // keys the wrong way round, the silver key is at hand but the first door wants gold, so the
    // gold key and the exit behind it both stay out of reach.
    const struct {
        const char* name;
        std::string extra;
        std::vector<std::string> rows;
        // The whole list is compared, so the order counts and an extra warning fails the case too;
        // an empty list means that no warning may appear.
        std::vector<std::string> warnings;
    } cases[] = {
        {"a clean room", "sprite 2.5 2.5 texture 1\n", kRoom, {}},
        {"sprite in a wall", "sprite 0.5 2.5 texture 1\n", kRoom,
         {"sprite 1 at world (32, 160) is inside a wall: cell (0, 2) holds code 1"}},
        {"sprite outside the grid", "sprite -1u 2.5 texture 1\n", kRoom,
         {"sprite 1 at world (-1, 160) is outside the grid, inside the wall around it"}},
        {"sprite on the start", "sprite 1.25 1.75 texture 1\n", kRoom,
         {"sprite 1 at world (80, 112) is on the start cell (1, 1)"}},
        {"sprite too small to see", "sprite 2.5 2.5 texture 1 scale 0.001\n", kRoom,
         {"sprite 1 at world (160, 160): scale 0.001 draws it as a single pixel even right in front of "
          "the player"}},
        {"sprite of negative scale", "sprite 2.5 2.5 texture 1 scale -1\n", kRoom,
         {"sprite 1 at world (160, 160): scale -1 draws it as a single pixel even right in front of "
          "the player"}},
        {"sprite that covers the screen", "sprite 2.5 2.5 texture 1 scale 6\n", kRoom,
         {"sprite 1 at world (160, 160): scale 6 makes it cover the whole screen from 4 cells away and "
          "nearer"}},
        // Three pixels a side right in front of the player; 295 pixels wide four cells away.
        {"small and large sprites that still show", "sprite 2.5 2.5 texture 1 scale 0.002\n"
         "sprite 3.5 2.5 texture 1 scale 5\n", kRoom, {}},
        {"door into a wall", "", {"111111", "1...11", "111+11", "111111"},
         {"door at (3, 2) has no open cell on either side (left and right, or above and below)"}},
        {"door between two rooms", "", {"111111", "1..1.1", "1..+.1", "1..1.1", "111111"}, {}},
        {"shut-in region", "", {"111111", "1..1.1", "1..1.1", "1..111", "111111"},
         {"the player cannot reach the 2 open cells around (4, 1)"}},
        {"region behind a door", "", {"111111", "1..1.1", "1..-.1", "1..111", "111111"}, {}},
        {"one shut-in cell", "", {"111111", "1..1.1", "1..111", "111111"},
         {"the player cannot reach the 1 open cell around (4, 1)"}},        // Goals out of reach: the walk opens closed doors on the way, and a locked one only once its
        // key lies on the way.
        {"behind a plain door", "exit 5 2\nsprite 4.5 1.5 texture 1 item\n", kTwoRooms, {}},
        {"its key on this side", "lock 3 2 gold\nexit 5 2\nsprite 1.5 3.5 texture 1 key gold\n",
         kTwoRooms, {}},
        {"its key behind it",
         "lock 3 2 gold\nexit 5 2\nsprite 4.5 1.5 texture 1 key gold\nsprite 5.5 3.5 texture 2 item\n",
         kTwoRooms,
         {"the exit at (5, 2) cannot be reached from the start",
          "sprite 1 at world (288, 96), the gold key, cannot be reached from the start",
          "sprite 2 at world (352, 224), an item, cannot be reached from the start"}},
        {"the other key on this side", "lock 3 2 silver\nexit 5 2\nsprite 1.5 3.5 texture 1 key gold\n",
         kTwoRooms, {"the exit at (5, 2) cannot be reached from the start"}},
        {"a key that opens the way to the next key",
         "lock 3 2 gold\nlock 6 2 silver\nexit 8 2\nsprite 1.5 3.5 texture 1 key gold\n"
         "sprite 4.5 1.5 texture 1 key silver\nsprite 8.5 3.5 texture 1 item\n",
         kThreeRooms, {}},
        {"the keys the wrong way round",
         "lock 3 2 gold\nlock 6 2 silver\nexit 8 2\nsprite 1.5 3.5 texture 1 key silver\n"
         "sprite 4.5 1.5 texture 1 key gold\n",
         kThreeRooms,
         {"the exit at (8, 2) cannot be reached from the start",
          "sprite 2 at world (288, 96), the gold key, cannot be reached from the start"}},
        {"an exit shut in", "exit 4 1\n", {"111111", "1..1.1", "1..111", "111111"},
         {"the player cannot reach the 1 open cell around (4, 1)",
          "the exit at (4, 1) cannot be reached from the start"}},
    };
    for (const auto& c : cases) {
        // Each case starts from a reset engine, so nothing an earlier one left there can change
        // its warnings.
        ResetEngineState();
        const LevelImage level = RoomLevel(c.extra, c.rows);
        // The second argument is the exact size of this level's own file, so no warning about
        // trailing bytes can mix with the expected ones.
        EXPECT_EQ(LevelWarnings(level, LevelFileBytes(level).size()), c.warnings) << c.name;
    }
}

TEST(LevelCheckTest, TrailingBytesAreCountedFromTheLastRecordTheGameReads) {
    const LevelImage level = RoomLevel("sprite 2.5 2.5 texture 1\n", kRoom);
    // Header, grid and one sprite record take 38 + 1024 + 24 = 1086 bytes, the offset the warning
    // names; the three letters come after it.
    std::string bytes = LevelFileBytes(level) + "abc";
    const LevelCheck check = CheckLevelFile(bytes);
    // Trailing bytes do not make the file invalid: it is accepted first, and the warning comes on
    // top.
    ASSERT_EQ(check.report.failure, MapFileFailure::kNone);
    EXPECT_EQ(check.warnings,
              std::vector<std::string>{"3 bytes after the last one the game reads (offset 1086) are ignored"});
}

// The summary of a level with goals names them in two lines more.
TEST(LevelCheckTest, SummarySaysStartColoursSpritesDoorsAndGoals) {
    // The counts come from the map built in the loop below: '+' at (3, 2) is the closed door and
    // '-' at (3, 3) the open one. No floor line is given, so the summary says the game's own
    // colour is used.
    const std::vector<std::string> plain = {
        "version 2 (sprite positions in world units)",
        "start: cell (1, 1), facing east (angle 0)",
        "ceiling: #102030, floor: the game's own",
        "sprites: 3",
        "doors: 1 closed, 1 open",
    };
    std::vector<std::string> withGoals = plain;
    // Relies on the version being the first summary line; the goal words raise it from 2 to 3.
    withGoals[0] = "version 3 (sprite positions in world units, goals)";
    // A par of 75 seconds is shown as 1:15.
    withGoals.push_back("name: \"Hall\", par: 1:15, next: b.dat");
    // A key counts as an item too: one plain item and one gold key make two. The third sprite is
    // scenery and is left out.
    withGoals.push_back("exits: 1, items: 2 (gold keys: 1, silver keys: 0), locks: 1 gold, 0 silver");
    const struct {
        std::string extra;
        std::vector<std::string> summary;
    } cases[] = {
        {"sprite 2.5 2.5 texture 1\nsprite 4.5 1.5 texture 1\nsprite 4.5 3.5 texture 1\n", plain},
        {"name Hall\npar 75\nnext b.dat\nsprite 2.5 2.5 texture 1 item\nsprite 4.5 1.5 texture 1 key gold\n"
         "sprite 4.5 3.5 texture 1\nexit 4 2\nlock 3 2 gold\n",
         withGoals},
    };
    for (const auto& c : cases) {
        const LevelImage level = RoomLevel("ceiling #102030\n" + c.extra,
                                           {"111111", "1..1.1", "1..+.1", "1..-.1", "111111"});
        const LevelCheck check = CheckLevelFile(LevelFileBytes(level));
        ASSERT_EQ(check.report.failure, MapFileFailure::kNone) << c.extra;
        EXPECT_EQ(check.summary, c.summary) << c.extra;
    }
}

TEST(LevelCheckTest, RejectionsSayTheRowAndTheValueFound) {
    LevelImage level = RoomLevel("", kRoom);
    // Accepted as it stands: version 2 without sprites, 38 + 1024 = 1062 bytes. Each case below
    // spoils a copy of it.
    const std::string good = LevelFileBytes(level);
    const struct {
        const char* name;
        // Where the patch goes. The start cell (1, 1) is grid byte 1 + 1 * 32 = 33, hence 38 + 33
        // in the file.
        size_t at;
        // Two-byte fields are stored low byte first, so 40 00 reads as 64. Patches that hold a
        // zero byte pass their length, or the literal would end there; an empty patch changes
        // nothing.
        std::string bytes;
        // The length of the spoiled file. Patching the sprite count to 1 and adding 5 bytes gives
        // 1062 + 5 = 1067, which ends inside the first 24-byte record.
        size_t size;
        // Where the reader gave up. For the name without its zero that is 1062 + 31 = 1093, the
        // last of the name's 32 bytes.
        uint32_t offset;
        const char* text;
    } cases[] = {
        {"cut header", 0, "", 37, 37, "the file ends inside the 38-byte header (the file has 37 bytes)"},
        {"magic", 0, std::string("mRV\x01", 4), good.size(), 0,
         "the magic is not \"MRVO\" (it is \"mRV\\x01\")"},
        {"version", 4, std::string("\x04\x00", 2), good.size(), 4,
         "the version is not 1, 2 or 3 (it is 4)"},
        {"width", 6, std::string("\x40\x00", 2), good.size(), 6, "the width is not 32 (it is 64)"},
        {"height", 8, std::string("\x1F\x00", 2), good.size(), 8, "the height is not 32 (it is 31)"},
        {"column", 10, std::string("\xFF\xFF", 2), good.size(), 10,
         "the start column is outside the 32 x 32 grid (it is 65535)"},
        {"row", 12, std::string("\x20\x00", 2), good.size(), 12,
         "the start row is outside the 32 x 32 grid (it is 32)"},
        {"solid", 38 + 33, "\x05", good.size(), 38 + 33,
         "the start cell is a wall or a closed door (cell (1, 1) holds code 5)"},
        {"cut grid", 0, "", 100, 100, "the file ends inside the 1024-byte grid (the file has 100 bytes)"},
        {"cut records", 16, "\x01", good.size() + 5, 1067,
         "the file ends inside the sprite records (the file has 1067 bytes)"},
        {"cut goals", 4, std::string("\x03\x00", 2), good.size() + 10, 1072,
         "the file ends inside the 1124-byte goals section (the file has 1072 bytes)"},
        {"name without its zero", 4, std::string("\x03\x00", 2), good.size() + 1124, 1093,
         "the level name is not printable text ending in a zero byte (the byte holds 120)"},
    };
    for (const auto& c : cases) {
        ResetEngineState();
        std::string bytes = good;
        // A longer file is filled with 'x', a printable character. In the version 3 case the whole
        // name is then 'x' and lacks its zero byte, so the message reports the value 120.
        bytes.resize(c.size, 'x');
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        const LevelCheck check = CheckLevelFile(bytes);
        EXPECT_EQ(check.report.offset, c.offset) << c.name;
        // The bytes must be the same ones the report was made from, since the text quotes values
        // found in them.
        EXPECT_EQ(DescribeRejection(check.report, bytes), c.text) << c.name;
    }
}
