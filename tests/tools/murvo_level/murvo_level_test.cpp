// murvo_level_test.cpp -- murvo-level as a program: its subcommands, messages, exit codes and files
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/golden_picture.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"
#include "tests/support/zip_bytes.h"
#include "tools/png/png_image.h"

namespace {

namespace fs = std::filesystem;

// Drives murvo-level as a separate process through build, dump and check, comparing exit codes,
// messages and the files left in the working directory. Most tests write a small text level, build
// it into a binary level file, and then read, alter or chain that file before running the tool
// again. Exit code 1 stands for input or output that failed and 2 for arguments that cannot be
// used, while warnings from check leave the code at 0. One test goes past the tool and compares a
// frame of the built example level with a golden picture. Paths are relative, so the tests and the
// programs they start depend on the same current directory.
ToolRun RunLevel(const std::vector<std::string>& args) {
    return RunTool(MURVO_LEVEL_PATH, args, "run");
}

// Everything in the working directory, so a test can see that nothing was left behind.
std::vector<std::string> Listing() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order, so the names are sorted to let two listings be
    // compared with ==.
    std::sort(names.begin(), names.end());
    return names;
}

// Counts newline characters, so a message without its final newline counts as 0 lines, and a test
// that expects 1 also checks that the line is ended.
int LineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A 4 x 4 room with its start at cell (1, 1) facing south and one sprite. The grid is smaller than
// the 32 x 32 of the level file, so building it also exercises the filling of cells that have no
// row or column here.
constexpr const char kRoom[] =
    "murvo-level 1\n"
    "start 1 1 south\n"
    "sprite 2.5 2.5 texture 4\n"
    "grid\n"
    "1111\n"
    "1..1\n"
    "1..1\n"
    "1111\n"
    "end\n";

class MurvoLevelTest : public ::testing::Test {
protected:
    // Held for its lifetime alone: gtest builds a new fixture for each test, so the listings below
    // start without files from an earlier test.
    ScratchDir dir_;
};

}  // namespace

TEST_F(MurvoLevelTest, DashWritesTheLevelToStandardOutput) {
    WriteWholeFile("room.txt", kRoom);
    ASSERT_EQ(RunLevel({"build", "room.txt", "-o", "map.dat"}).exitCode, 0);
    const ToolRun run = RunLevel({"build", "room.txt", "-o", "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, ReadWholeFile("map.dat"));
    // An exact listing also shows that no file called "-" was created.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"map.dat", "room.txt"}));
}

TEST_F(MurvoLevelTest, BuildWritesTheLevelFileThatCheckAcceptsAndDumpGivesBack) {
    WriteWholeFile("room.txt", kRoom);
    const ToolRun build = RunLevel({"build", "room.txt", "-o", "map.dat"});
    EXPECT_EQ(build.exitCode, 0) << build.err;
    EXPECT_EQ(build.err, "");
    const std::string bytes = ReadWholeFile("map.dat");
    // A 38-byte header, one byte for each of the 32 * 32 = 1024 cells, and 24 bytes for the single
    // sprite: 1086 in all.
    ASSERT_EQ(bytes.size(), 38u + 1024u + 24u);
    // The length 6 is given because the text holds a zero byte, at which a plain C string would
    // end. The text format says version 1 while the built file carries version 2.
    EXPECT_EQ(bytes.substr(0, 6), std::string("MRVO\x02\x00", 6));
    EXPECT_EQ(bytes[14], '\x80');  // facing south, angle 128
    EXPECT_EQ(bytes[38 + 4], '\x01');  // cell (4, 0): beyond the rows given, a wall

    const ToolRun check = RunLevel({"check", "map.dat"});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.out,
              "map.dat: loads\n"
              "  version 2 (sprite positions in world units)\n"
              "  start: cell (1, 1), facing south (angle 128)\n"
              "  ceiling: the game's own, floor: the game's own\n"
              "  sprites: 1\n"
              "  doors: 0 closed, 0 open\n");

    const ToolRun dump = RunLevel({"dump", "map.dat", "-o", "again.txt"});
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(RunLevel({"build", "again.txt", "-o", "again.dat"}).exitCode, 0);
    // The round trip is judged on the rebuilt bytes, not on the text, since dump need not
    // reproduce the layout of kRoom.
    EXPECT_EQ(ReadWholeFile("again.dat"), bytes);
    // Without -o, dump writes to standard output, and the text has to be the same as the one
    // written to a file.
    const ToolRun dumpToScreen = RunLevel({"dump", "map.dat"});
    EXPECT_EQ(dumpToScreen.out, ReadWholeFile("again.txt"));
}

TEST_F(MurvoLevelTest, BadLevelsFailWithOneLineAndExitOneAndLeaveNothing) {
    // The unknown character stands in the fifth line, second column, which is the 5:2 of the
    // expected message.
    WriteWholeFile("broken.txt", "murvo-level 1\nstart 1 1 east\ngrid\n111\n1x1\nend\n");
    // Already present as the output of the first case, so a failed build that truncated or
    // replaced it would show at the end of the test.
    WriteWholeFile("old.dat", "keep me");
    // With the four letters in front the file has 504 bytes, more than a header, so it is the
    // version that fails. The two bytes at offset 4 are both 'x', 0x78, and 0x7878 is 30840.
    const std::string cut(500, 'x');
    WriteWholeFile("cut.dat", "MRVO" + cut);
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so
    // the tool has to find out the file type without waiting on it.
    mkfifo("fifo.txt", 0600);
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"build", "broken.txt", "-o", "old.dat"},
         "murvo-level: broken.txt:5:2: grid character 'x' has no legend entry; a line 'legend x "
         "CODE' before the grid defines it\n"},
        {{"build", "missing.txt", "-o", "new.dat"}, "murvo-level: missing.txt: no such file\n"},
        {{"build", "fifo.txt", "-o", "new.dat"}, "murvo-level: fifo.txt: not a regular file\n"},
        {{"dump", "cut.dat", "-o", "new.txt"},
         "murvo-level: cut.dat: offset 4: rejected by the game: the version is not 1, 2 or 3 (it is "
         "30840)\n"},
    };
    // Taken after the input files are written, so that the comparison in the loop sees just what
    // the tool adds or removes.
    const std::vector<std::string> before = Listing();
    for (const auto& c : cases) {
        const ToolRun result = RunLevel(c.args);
        EXPECT_EQ(result.exitCode, 1) << c.args[1];
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(Listing(), before) << c.args[1];
    }
    // The listing compares names alone; this covers the content of the existing output file.
    EXPECT_EQ(ReadWholeFile("old.dat"), "keep me");
}

TEST_F(MurvoLevelTest, CheckSaysRejectedWithTheOffsetAndExitsOne) {
    WriteWholeFile("room.txt", kRoom);
    ASSERT_EQ(RunLevel({"build", "room.txt", "-o", "map.dat"}).exitCode, 0);
    std::string bytes = ReadWholeFile("map.dat");
    // Offset 10 holds the start column, 1 in kRoom. The columns run from 0 to 31, so 40 is
    // outside, and check has to report the same offset.
    bytes[10] = 40;  // start column 40
    WriteWholeFile("far.dat", bytes);
    const ToolRun check = RunLevel({"check", "far.dat"});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out,
              "far.dat: rejected at offset 10: the start column is outside the 32 x 32 grid (it is "
              "40); the game plays its built-in level\n");
}

// Each level names the next as a file beside it; check follows the chain from the level it is given.
TEST_F(MurvoLevelTest, CheckWarnsOfANextLevelMissingOrRefusedAndOfAChainWithoutEnd) {
    // Gives the text of a room with an exit; an empty next leaves the line out, which ends the
    // chain at that level.
    const auto room = [](const std::string& next) {
        return std::string("murvo-level 1\nstart 1 1 south\nexit 2 2\n") +
               (next.empty() ? "" : "next " + next + "\n") + "grid\n1111\n1..1\n1..1\n1111\nend\n";
    };
    // The loop case closes on b.dat, not on the level check was given, so comparing with the first
    // level alone would not find it. MAP.dat is found to be map.dat again, so names are matched
    // without regard to case, while the warning keeps the spelling of the level.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> levels;  // text levels built beside map.dat
        std::string extraFile;                                     // written as it stands
        std::vector<std::string> warnings;
    } cases[] = {
        {"a chain to its end", {{"map.dat", room("b.dat")}, {"b.dat", room("")}}, "", {}},
        {"a missing next", {{"map.dat", room("b.dat")}}, "",
         {"map.dat: warning: the next level 'b.dat' cannot be read: no such file"}},
        {"a refused next", {{"map.dat", room("b.dat")}}, "b.dat",
         {"map.dat: warning: the next level 'b.dat' is refused by the game: the file ends inside "
          "the 38-byte header (the file has 3 bytes)"}},
        {"a loop", {{"map.dat", room("b.dat")}, {"b.dat", room("c.dat")}, {"c.dat", room("b.dat")}},
         "", {"map.dat: warning: the levels chain into a loop with no end (allowed): map.dat, b.dat, "
              "c.dat, b.dat"}},
        {"a level that follows itself", {{"map.dat", room("MAP.dat")}}, "",
         {"map.dat: warning: the levels chain into a loop with no end (allowed): map.dat, MAP.dat"}},
    };
    // Files are cleared before each case, because a b.dat left from an earlier one would turn a
    // missing next level into a present one.
    for (const auto& c : cases) {
        for (const auto& entry : fs::directory_iterator(".")) {
            fs::remove_all(entry.path());
        }
        for (const auto& [file, text] : c.levels) {
            WriteWholeFile("level.txt", text);
            ASSERT_EQ(RunLevel({"build", "level.txt", "-o", file}).exitCode, 0) << c.name;
        }
        if (!c.extraFile.empty()) {
            // Three bytes, which the expected warning quotes against the 38 of the header.
            WriteWholeFile(c.extraFile, "MRV");
        }
        const ToolRun check = RunLevel({"check", "map.dat"});
        EXPECT_EQ(check.exitCode, 0) << c.name;
        std::vector<std::string> warnings;
        size_t start = 0;
        // Splits the output at newlines and keeps the warning lines in order. In the step, start
        // has to move past the newline before the next find uses it, or the search would stop at
        // the same place.
        for (size_t end = check.out.find('\n'); end != std::string::npos;
             start = end + 1, end = check.out.find('\n', start)) {
            const std::string line = check.out.substr(start, end - start);
            if (line.find(": warning: ") != std::string::npos) {
                warnings.push_back(line);
            }
        }
        // Comparing the whole list also fails on extra warnings; the chain that ends properly
        // expects an empty one.
        EXPECT_EQ(warnings, c.warnings) << c.name << "\n" << check.out;
    }
}

TEST_F(MurvoLevelTest, CheckWarnsAboutTrailingBytes) {
    WriteWholeFile("room.txt", kRoom);
    ASSERT_EQ(RunLevel({"build", "room.txt", "-o", "map.dat"}).exitCode, 0);
    // The level is 1086 bytes long, so the four added bytes begin at offset 1086, the number the
    // warning gives.
    WriteWholeFile("long.dat", ReadWholeFile("map.dat") + "tail");
    const ToolRun check = RunLevel({"check", "long.dat"});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_NE(check.out.find("long.dat: warning: 4 bytes after the last one the game reads "
                             "(offset 1086) are ignored\n"),
              std::string::npos)
        << check.out;
}

TEST_F(MurvoLevelTest, BadArgumentsFailWithOneLineAndExitTwo) {
    WriteWholeFile("room.txt", kRoom);
    // Neither a.dat nor b.dat exists, yet the code expected is 2 and not the 1 of a missing file:
    // the surplus argument has to be refused ahead of any attempt to read.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"bake", "room.txt"},
        {"build", "room.txt"},
        {"build", "-o", "map.dat"},
        {"build", "room.txt", "-o", "map.dat", "--fast"},
        {"check"},
        {"dump", "a.dat", "b.dat"},
    };
    for (const auto& args : cases) {
        const ToolRun result = RunLevel(args);
        EXPECT_EQ(result.exitCode, 2) << args.size();
        EXPECT_EQ(LineCount(result.err), 1) << result.err;
        // Searching backwards from position 0 can match just at the start, so this tests for the
        // prefix.
        EXPECT_EQ(result.err.rfind("murvo-level: ", 0), 0u) << result.err;
        EXPECT_FALSE(fs::exists("map.dat"));
    }
}

TEST_F(MurvoLevelTest, HelpAndVersionExitZero) {
    const ToolRun help = RunLevel({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* word : {"build", "dump", "check"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    for (const char* subcommand : {"build", "dump", "check"}) {
        const ToolRun sub = RunLevel({subcommand, "--help"});
        EXPECT_EQ(sub.exitCode, 0) << subcommand;
        EXPECT_NE(sub.out.find("Usage"), std::string::npos) << sub.out;
    }
    const ToolRun version = RunLevel({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "murvo-level 1.1.0\n");
}

// The example level, built into the asset folder, is what the game's first frame shows.
TEST_F(MurvoLevelTest, ExampleLevelIsWhatTheGameShows) {
    // The level has to be at assets/map.dat below the working directory before the shot program
    // starts, as that is where it is picked up.
    fs::create_directory("assets");
    const ToolRun build =
        RunLevel({"build", std::string(MURVO_SOURCE_DIR) + "/examples/levels/courtyard.txt", "-o",
                  "assets/map.dat"});
    ASSERT_EQ(build.exitCode, 0) << build.err;
    // The command goes through a shell, so the path is quoted to survive spaces and other special
    // characters.
    const std::string command = ShellQuoted(MURVO_SHOT_PATH) + " --out shot.png";
    ASSERT_EQ(std::system(command.c_str()), 0);
    RgbImage shot;
    ASSERT_TRUE(ReadPng("shot.png", shot));
    ExpectMatchesGoldenPicture("courtyard_start.png", shot.pixels.data(), shot.width, shot.height, 1);
}

TEST_F(MurvoLevelTest, MessagesEscapeUserTextNameTheRealCauseAndListTheSubcommands) {
    WriteWholeFile("room.txt", kRoom);
    // The name holds an escape character, a bell and a newline. Printed raw they could act on a
    // terminal and split the message in two; the expected text shows them as \x1B, \x07 and \n on
    // a single line.
    const ToolRun run = RunLevel({"build", "bad\x1b]0;TITLE\a\nname.txt", "-o", "map.dat"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "murvo-level: bad\\x1B]0;TITLE\\x07\\nname.txt: no such file\n");
    // On Linux, writes to /dev/full fail with "No space left on device". A shell is used for the
    // redirection, and the tool has to notice the failure and exit with 1 even though the level
    // itself is fine.
    const ToolRun full = RunTool("/bin/sh", {"-c", std::string(MURVO_LEVEL_PATH) + " build room.txt -o - >/dev/full"}, "full");
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err, "murvo-level: -: cannot write to standard output: No space left on device\n");
    const ToolRun unknown = RunLevel({"shrink"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err,
              "murvo-level: unknown subcommand 'shrink'; the subcommands are build, import, dump, "
              "preview, check (see murvo-level --help)\n");
}

// A game file is checked from its assets/map.dat, the levels that follow read inside it.
TEST_F(MurvoLevelTest, CheckReadsAGameFileFromItsFirstLevelAndFollowsTheChainInside) {
    // Builds a level and returns its bytes. Both calls reuse level.txt and built.dat, so the
    // content is read back before the next call overwrites it.
    const auto level = [](const std::string& next) {
        WriteWholeFile("level.txt", std::string("murvo-level 1\nstart 1 1 south\nexit 2 2\n") +
                                        (next.empty() ? "" : "next " + next + "\n") +
                                        "grid\n1111\n1..1\n1..1\n1111\nend\n");
        EXPECT_EQ(RunLevel({"build", "level.txt", "-o", "built.dat"}).exitCode, 0);
        return ReadWholeFile("built.dat");
    };
    const std::string first = level("b.dat");
    const std::string last = level("");
    // B.DAT in the archive answers to the name b.dat, so the lookup ignores case. A missing next
    // level is a warning with code 0, whereas a missing first level gives 1. The absolute path
    // makes check refuse the whole archive, although its first level is the same as in the cases
    // that load.
    const struct {
        const char* name;
        std::vector<ZipTestEntry> entries;
        int exitCode;
        std::string firstLine;
        std::string warning;  // the last line when not empty
    } cases[] = {
        {"a chain to its end", {{"assets/map.dat", first}, {"assets/B.DAT", last}}, 0,
         "game.zip: assets/map.dat: loads", ""},
        {"a missing next", {{"assets/map.dat", first}}, 0, "game.zip: assets/map.dat: loads",
         "game.zip: assets/map.dat: warning: the next level 'b.dat' cannot be read: the game file "
         "holds no assets/b.dat"},
        {"no first level", {{"assets/b.dat", last}}, 1,
         "game.zip: holds no assets/map.dat; the game plays its built-in level", ""},
        {"a hostile entry", {{"assets/map.dat", first}, {"/b.dat", last}}, 1,
         "game.zip: refused: entry '/b.dat': its path is absolute; the game does not start", ""},
    };
    for (const auto& c : cases) {
        WriteWholeFile("game.zip", ZipBytes(c.entries));
        const ToolRun check = RunLevel({"check", "game.zip"});
        EXPECT_EQ(check.exitCode, c.exitCode) << c.name << "\n" << check.out << check.err;
        // The text up to the first newline has to match exactly; the details that follow it are
        // left to the warning checks.
        EXPECT_EQ(check.out.substr(0, check.out.find('\n')), c.firstLine) << c.name;
        if (!c.warning.empty()) {
            // The added newline makes the warning match to the end of its line; where it stands in
            // the output is not checked.
            EXPECT_NE(check.out.find(c.warning + "\n"), std::string::npos) << c.name << "\n" << check.out;
        } else {
            EXPECT_EQ(check.out.find("warning"), std::string::npos) << c.name << "\n" << check.out;
        }
    }
}
