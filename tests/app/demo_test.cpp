// demo_test.cpp -- recording what the player asked for, playing it back, the command line's setup
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "app/shell_records.h"
#include "app/timedemo.h"
#include "app/main_loop.h"
#include "core/engine_state.h"
#include "player/settings.h"
#include "platform/headless.h"
#include "player/demo_session.h"
#include "core/crc32.h"
#include "core/printable_text.h"
#include "tests/support/asset_files.h"
#include "tests/support/engine_reset.h"
#include "tests/support/scratch_dir.h"
#include "version.h"

#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reads the file byte for byte; binary mode leaves line ends as they were written. An empty or
// unreadable file gives an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The default settings exactly as a recording writes them. Headers are compared as whole text, so
// a change to a default binding, a value or the number format has to be repeated here.
constexpr char kDefaultSettingsLine[] =
    "keys=W+Up,S+Down,A,D,Left,Right,E+Space,Shift,M,Esc always-run=0 mouse.turn=1 "
    "mouse.invert=0 mouse.sensitivity=16.00 gamepad.enabled=1 gamepad.deadzone=8000 "
    "gamepad.turn-speed=6";

// The lines a demo recorded here on the built-in level and textures starts with.
std::string BuiltInHeader(const std::string& settings = kDefaultSettingsLine) {
    // The order is fixed: the common demo header, then program, level, pack and settings. The
    // frames follow directly after the last line.
    return std::string(kDemoHeader) + "# program: murvo3d " + kMurvoVersion +
           "\n# level: built-in\n# pack: built-in\n# settings: " + settings + "\n";
}

// What a run left behind, copied out so that two runs can be compared after the engine and the
// headless layer have been reset.
struct Outcome {
    PlayerStateRecord player;
    uint8_t minimapVisible;
    std::vector<uint32_t> lastFrame;
};

// Runs `frames` frames with the keyboard script; a demo, when given, was started before.
Outcome RunFrames(const std::vector<std::vector<int>>& keys, uint32_t frames) {
    // Entry n of the script holds the keys down in frame n. Frames after the last entry have no
    // keys, so an empty script leaves the game to the demo alone.
    HeadlessSetKeyScript(keys);
    HeadlessSetCloseAfterFrames(frames);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    const uint32_t* pixels = HeadlessTrace().lastPresented;
    // The pixels are reached through the headless trace, so they are copied before the reset
    // below. That reset covers the headless layer only: a test that makes a second run calls
    // ResetEngineState itself.
    Outcome outcome{PlayerState, InputState.minimapVisible,
                    std::vector<uint32_t>(pixels, pixels + kScreenWidth * kScreenHeight)};
    HeadlessReset();
    return outcome;
}

// Most tests here write a demo or name one to record, call PrepareGame with the options, run
// frames in the headless layer and compare the text or the final state. PrepareGame comes before
// the run because it opens the files, loads the demo and enters the level folder.
class DemoTest : public ::testing::Test {
protected:
    // Player, input, demo session and screen note are globals shared by the tests in this program,
    // so each test starts and ends with a reset.
    void SetUp() override {
        ResetEngineState();
        HeadlessReset();
    }
    void TearDown() override {
        ResetEngineState();
        HeadlessReset();
    }
    // As a member this is made before SetUp and destroyed after TearDown, so the folder still
    // exists while the engine state is reset.
    ScratchDir dir_;
};

}  // namespace

TEST_F(DemoTest, RecordsEveryFrameAsTheKeysGaveIt) {
    std::string error;
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "demo.txt", ""}, error)) << error;
    // Ten frames are allowed but the script's sixth presses Esc, which ends the game: six lines
    // are recorded, the frame with Esc included. The frame without keys becomes an empty line, and
    // the fifth shows that names are written in a fixed order, not in the order the keys were
    // listed.
    RunFrames({{'W'}, {'W', VK_SHIFT}, {}, {'M'}, {VK_LEFT, VK_RIGHT, 'A'}, {VK_ESCAPE}}, 10);
    EXPECT_EQ(ReadText("demo.txt"), BuiltInHeader() +
                                        "W\nW Shift\n\nM\nA Left Right\nEsc\n");
}

TEST_F(DemoTest, RecordsMinimapPressesThatTheKeysFileRuleWouldNotGive) {
    std::string error;
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "demo.txt", ""}, error)) << error;
    // Windows sets the pressed bit again for every auto-repeat of a held key; the minimap is
    // the one action that reads it.
    HeadlessSetKeyScript({{'M', 'W'}, {'M', 'W'}, {'M'}});
    HeadlessSetAutoRepeat(true);
    HeadlessSetCloseAfterFrames(3);
    ASSERT_EQ(HeadlessRun(RunEngine), 0);
    // In frame 1 the M is newly down, and a bare M already means down and pressed. In frames 2 and
    // 3 it is still held, where a bare M would play back without a new press, so both bits are
    // written out. W repeats as well but stays bare.
    EXPECT_EQ(ReadText("demo.txt"),
              BuiltInHeader() + "W M\nW M:down+pressed\nM:down+pressed\n");
}

TEST_F(DemoTest, RecordsTheActionsWhateverKeysAreBoundToThem) {
    GameCommandLine options{"", "demo.txt", ""};
    // Forward has two key slots, W and Up by default. Both have to be changed, or Up would still
    // walk forward.
    options.settings.keys[kActionForward][0] = 'I';
    options.settings.keys[kActionForward][1] = kNoKey;
    options.settings.alwaysRun = 1;
    std::string error;
    ASSERT_TRUE(PrepareGame(options, error)) << error;
    RunFrames({{'I'}, {'W', VK_SHIFT}, {VK_UP}}, 3);
    EXPECT_EQ(ReadText("demo.txt"), BuiltInHeader("keys=I,S+Down,A,D,Left,Right,E+Space,Shift,M,Esc always-run=1 mouse.turn=1 "
                                "mouse.invert=0 mouse.sensitivity=16.00 gamepad.enabled=1 "
                                "gamepad.deadzone=8000 gamepad.turn-speed=6") +
                  "W Shift\n\nShift\n");
}

TEST_F(DemoTest, KeysOfAnotherWindowAreRecordedAsNone) {
    std::string error;
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "demo.txt", ""}, error)) << error;
    // Any handle that is not the game's own window will do: it makes the keyboard belong to
    // someone else.
    HeadlessSetForegroundWindow(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x77)));
    HeadlessSetKeyScript({{'W'}, {'M'}});
    HeadlessSetCloseAfterFrames(2);
    ASSERT_EQ(HeadlessRun(RunEngine), 0);
    // The two frames still take a line each. Leaving them out would shift every later frame of a
    // recording when it is played.
    EXPECT_EQ(ReadText("demo.txt"), BuiltInHeader() + "\n\n");
}

TEST_F(DemoTest, PlaybackGivesWhatTheKeyboardGaveThenHandsTheKeysBack) {
    // The reference run: keyboard only, no demo prepared. The demo below holds its first three
    // frames, and the keyboard supplies the last two again.
    const Outcome live = RunFrames({{'W'}, {'W', VK_RIGHT}, {'M'}, {'D'}, {'D'}}, 5);
    ResetEngineState();
    // The comment line is not a frame, so the demo is three frames long and ends before the first
    // D.
    std::ofstream("demo.txt") << "# three frames\nW\nW Right\nM\n";
    std::string error;
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "", "demo.txt"}, error)) << error;
    // The keyboard's W in frames 1 to 3 is overruled by the demo; its D counts afterwards.
    const Outcome played = RunFrames({{'W'}, {'W'}, {'W'}, {'D'}, {'D'}}, 5);
    // The comparison is exact, without a tolerance: a small difference in one frame would grow
    // over a long demo.
    EXPECT_EQ(played.player.x, live.player.x);
    EXPECT_EQ(played.player.y, live.player.y);
    EXPECT_EQ(played.player.angle, live.player.angle);
    // The demo's single M press has hidden the minimap; a press lost or counted twice would leave
    // it shown.
    EXPECT_EQ(played.minimapVisible, 0);
    EXPECT_EQ(played.lastFrame, live.lastFrame);
}

// A demo plays the same while another window has the keyboard: its frames are not keys, and a
// recording made while it plays holds them.
TEST_F(DemoTest, PlaybackIgnoresWhichWindowHasTheFocus) {
    const Outcome live = RunFrames({{'W'}, {'W', VK_RIGHT}, {'M'}}, 3);
    ResetEngineState();
    std::ofstream("demo.txt") << "W\nW Right\nM\n";
    std::string error;
    // Playing and recording together: the second name is written while the third is read, so the
    // new file shows what the game took as input in each frame.
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "again.txt", "demo.txt"}, error)) << error;
    HeadlessSetForegroundWindow(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x77)));
    const Outcome played = RunFrames({}, 3);
    // Guards the comparisons below, which would also hold if the player had not moved in either
    // run.
    EXPECT_NE(played.player.x, PlayerStateRecord{}.x);
    EXPECT_EQ(played.player.x, live.player.x);
    EXPECT_EQ(played.player.y, live.player.y);
    EXPECT_EQ(played.player.angle, live.player.angle);
    EXPECT_EQ(played.minimapVisible, 0);
    EXPECT_EQ(played.lastFrame, live.lastFrame);
    EXPECT_EQ(ReadText("again.txt"), BuiltInHeader() + "W\nW Right\nM\n");
}

// The largest demo read is 64 MiB: a file of exactly that size plays, one byte more is refused.
TEST_F(DemoTest, ADemoOfExactlySixtyFourMebibytesIsRead) {
    constexpr size_t kLimit = 64u * 1024u * 1024u;
    for (const size_t size : {kLimit, kLimit + 1}) {
        {
            // The inner block closes the stream, so that everything is on disk before the size is
            // checked and the file is read.
            std::ofstream out("big.txt", std::ios::binary);
            out << "W\n# ";
            // "W\n# " takes 4 bytes and the last line end 1, so size - 5 letters fill the file
            // exactly: 67,108,859 of them for 67,108,864 bytes. They sit in a comment, which
            // leaves one frame to play.
            out << std::string(size - 5, 'x') << "\n";
        }
        ASSERT_EQ(fs::file_size("big.txt"), size);
        // The first pass leaves a loaded demo in the session; the second has to start without it.
        ResetEngineState();
        std::string error;
        const bool read = PrepareGame(GameCommandLine{"", "", "big.txt"}, error);
        if (size == kLimit) {
            EXPECT_TRUE(read) << error;
            EXPECT_EQ(DemoSession.playCount, 1u);
        } else {
            EXPECT_FALSE(read);
            EXPECT_EQ(error, "the demo file 'big.txt' is larger than 64 MiB");
        }
    }
}

TEST_F(DemoTest, ATapBetweenTwoFramesReplays) {
    // ":pressed" without "down" is a key that went down and up again between two frames. It is not
    // held in any frame, yet the press still has to switch the minimap.
    std::ofstream("demo.txt") << "\nM:pressed\n\n";
    std::string error;
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "", "demo.txt"}, error)) << error;
    EXPECT_EQ(RunFrames({}, 3).minimapVisible, 0);
}

TEST_F(DemoTest, TheFolderBecomesTheWorkingDirectoryAfterTheDemoIsFound) {
    fs::create_directories("level/assets");
    std::ofstream("demo.txt") << "W\n";
    std::string error;
    // demo.txt lies beside the folder, not in it, so the demo has to be found before the working
    // directory changes.
    ASSERT_TRUE(PrepareGame(GameCommandLine{"level", "", "demo.txt"}, error)) << error;
    // The system reports the working directory with symbolic links resolved, so the expected path
    // is resolved as well.
    EXPECT_EQ(fs::current_path(), fs::canonical(dir_.path() / "level"));
    EXPECT_EQ(DemoSession.playCount, 1u);
}

// A FOLDER without an assets folder plays the built-in level, and says so; the source folder of
// the example level points to the build's copy, which has one.
TEST_F(DemoTest, AFolderWithoutAssetsSaysSoInOneLineAndNamesTheBuildsCopy) {
    fs::create_directories("plain");
    fs::create_directories("level/assets");
    fs::create_directories("examples/demo");
    fs::create_directories("build/examples/demo/assets");
    fs::create_directories("other/examples/demo");
    // The message quotes the folder as it was typed, while the hint gives the build's copy with
    // forward slashes. The hint is for examples/demo as seen from the start folder:
    // other/examples/demo ends the same way but has no copy under a build folder of its own.
    const struct {
        const char* folder;
        std::string said;
    } cases[] = {
        {"", ""},
        {"level", ""},
        {"plain", "murvo3d: 'plain' has no assets folder: the built-in level plays\n"},
        {"examples/demo",
         "murvo3d: 'examples/demo' has no assets folder: the built-in level plays (the build's "
         "copy 'build/examples/demo' has one)\n"},
        {"examples\\demo\\",
         "murvo3d: 'examples\\demo\\' has no assets folder: the built-in level plays (the "
         "build's copy 'build/examples/demo' has one)\n"},
        {"other/examples/demo",
         "murvo3d: 'other/examples/demo' has no assets folder: the built-in level plays\n"},
    };
    for (const auto& c : cases) {
        std::string error;
        testing::internal::CaptureStderr();
        const bool prepared = PrepareGame(GameCommandLine{c.folder, "", ""}, error);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.folder;
        EXPECT_TRUE(prepared) << error;
        // A successful PrepareGame has entered the folder. Without going back, the next case's
        // relative name would be looked up inside it.
        fs::current_path(dir_.path());
    }
}

TEST_F(DemoTest, SetupFailuresNameTheFileAndLeaveNothingBehind) {
    std::ofstream("bad.txt") << "W\n\nW Jump\n";
    std::ofstream("terminal.txt") << "W \033[2J\n";
    fs::create_directory("a-folder");
    // Longer than the limit for quoted names, so the message has to cut it to kMaxQuotedBytes and
    // add three dots.
    const std::string longName(900, 'x');
    struct Case {
        GameCommandLine options;
        std::string error;
    };
    // The build hint needs whole path parts with either kind of slash: my-examples/demo merely
    // ends in the same letters and gets none. Control bytes appear as escapes, so a name cannot
    // send commands to the terminal. The "\x9b" literal is split in two because the compiler would
    // otherwise take the following 2 as another hex digit.
    const std::vector<Case> cases = {
        {{"", "", "bad.txt"}, "'bad.txt' line 3 column 3: unknown key 'Jump'"},
        {{"", "", "missing.txt"}, "cannot read the demo file 'missing.txt'"},
        {{"", "", "."}, "cannot read the demo file '.'"},
        {{"", "no-such-folder/demo.txt", ""},
         "cannot create the demo file 'no-such-folder/demo.txt'"},
        {{"no-such-folder", "new.txt", ""}, "cannot enter the folder 'no-such-folder'"},
        {{"build/examples/demo", "", ""},
         "cannot enter the folder 'build/examples/demo' (the build makes the demo level: cmake --build "
         "--preset default, or scripts/run-game.sh)"},
        {{"build\\examples\\demo\\", "", ""},
         "cannot enter the folder 'build\\examples\\demo\\' (the build makes the demo level: cmake --build "
         "--preset default, or scripts/run-game.sh)"},
        {{"my-examples/demo", "", ""}, "cannot enter the folder 'my-examples/demo'"},
        {{"", "a-folder", ""}, "cannot create the demo file 'a-folder'"},
        {{"", "", "terminal.txt"}, "'terminal.txt' line 1 column 3: unknown key '\\x1B[2J'"},
        {{"", "", "\x9b" "2J.txt"}, "cannot read the demo file '\\x9B2J.txt'"},
        {{"a\nb", "", ""}, "cannot enter the folder 'a\\nb'"},
        {{longName, "", ""},
         "cannot enter the folder '" + std::string(kMaxQuotedBytes, 'x') + "...'"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Nothing is reset between the cases, so anything a failure left behind would also reach
        // the next one.
        EXPECT_FALSE(PrepareGame(c.options, error));
        EXPECT_EQ(error, c.error);
        // A failed setup has to undo or never begin each step: the folder change, the new file,
        // the open recording and the loaded demo text.
        EXPECT_EQ(fs::current_path(), dir_.path());
        EXPECT_FALSE(fs::exists("new.txt"));
        EXPECT_EQ(DemoSession.recordFile, nullptr);
        EXPECT_EQ(DemoSession.play.text, nullptr);
    }
}

TEST_F(DemoTest, AFolderThatCannotBeEnteredLeavesAnExistingDemoAsItWas) {
    std::ofstream("existing.demo") << "W\nW\n";
    std::string error;
    // The folder is wrong but the record path is fine. The old demo may not be emptied before it
    // is certain that the game will start.
    EXPECT_FALSE(PrepareGame(GameCommandLine{"no-such-folder", "existing.demo", ""}, error));
    EXPECT_EQ(error, "cannot enter the folder 'no-such-folder'");
    EXPECT_EQ(ReadText("existing.demo"), "W\nW\n");
}

TEST_F(DemoTest, TheDemoPathCountsFromWhereTheGameStartedWithAFolder) {
    fs::create_directories("level/assets");
    fs::create_directories("demos");
    std::string error;
    // The record path is relative to the start folder, although the frames are written after the
    // game has moved into the level folder. The assets folder is empty, so the header still says
    // built-in.
    ASSERT_TRUE(PrepareGame(GameCommandLine{"level", "demos/walk.demo", ""}, error)) << error;
    EXPECT_EQ(fs::current_path(), fs::canonical(dir_.path() / "level"));
    RunFrames({{'W'}}, 1);
    // The full path is needed here because the working directory is now the level folder.
    EXPECT_EQ(ReadText(dir_.path() / "demos/walk.demo"), BuiltInHeader() + "W\n");
    EXPECT_FALSE(fs::exists(dir_.path() / "level/demos"));
}

// A file-size limit stands in for a full disk: the write that crosses it stores only part of a
// line, and every later one fails.
TEST_F(DemoTest, AFullDiskStopsRecordingAfterTheLastWholeFrameAndEndsWithExitCodeOne) {
    const std::string header = BuiltInHeader();
    // Each case gives the size limit in bytes, the text that has to remain, and the number of
    // whole frames the message reports.
    const struct {
        size_t limit;
        std::string kept;
        int frames;
    } cases[] = {
        {header.size() + 2 + 3, header + "W\n", 1},  // "W Shift\n" is cut after "W S"
        {10, "", 0},                                // the header itself is cut
    };
    for (const auto& c : cases) {
        ResetEngineState();
        HeadlessReset();
        // Crossing the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write fails with an error instead, as it would on a full disk.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previousLimit{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
        rlimit limit = previousLimit;
        // Lowering only the soft limit lets the process raise it again afterwards; a lowered hard
        // limit could not be undone without privileges.
        limit.rlim_cur = c.limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        std::string error;
        // The result is kept and checked later, once the limit is lifted. Setup succeeds in both
        // cases, even with 10 bytes for the header; the trouble is reported by the run.
        const bool prepared = PrepareGame(GameCommandLine{"", "demo.txt", ""}, error);
        HeadlessSetKeyScript({{'W'}, {'W', VK_SHIFT}, {'W'}, {}});
        HeadlessSetCloseAfterFrames(4);
        // Standard error goes to a pipe, which no file-size limit cuts.
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        // The real standard error is kept under a spare descriptor, to be put back after the run.
        const int savedStderr = dup(STDERR_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        const int exitCode = HeadlessRun(RunEngine);
        // Text still buffered has to go into the pipe before the descriptor changes back.
        std::fflush(stderr);
        dup2(savedStderr, STDERR_FILENO);
        close(savedStderr);
        // The last write end must be closed before reading: if the game printed nothing, read then
        // returns 0 instead of waiting forever.
        close(pipeEnds[1]);
        char buffer[512];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        close(pipeEnds[0]);
        const std::string stderrText(buffer, got > 0 ? static_cast<size_t>(got) : 0u);
        // Limit and signal handler go back before the checks, so that the test's own output and
        // later tests are not cut.
        setrlimit(RLIMIT_FSIZE, &previousLimit);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_TRUE(prepared) << error;
        EXPECT_EQ(exitCode, 1) << c.limit;
        EXPECT_EQ(stderrText,
                  "murvo3d: the demo file could not be written (is the disk full?); recording "
                  "stopped after frame " +
                      std::to_string(c.frames) + "\n");
        // The bytes of the cut line are gone again: the file ends after its last whole frame, or
        // is empty when not even the header fitted.
        EXPECT_EQ(ReadText("demo.txt"), c.kept) << c.limit;
        EXPECT_STREQ(ScreenNote.text, "Recording stopped: cannot write") << c.limit;
        EXPECT_EQ(ScreenNote.shown, 1) << c.limit;
        EXPECT_EQ(DemoSession.recordFile, nullptr) << c.limit;
    }
}

// Names in the folder other than `keep`: what a recording may have left beside its demo.
std::vector<std::string> OtherNames(const fs::path& folder, const std::string& keep) {
    std::vector<std::string> names;
    // Only this folder is listed, not its subfolders, which is enough for a temporary file that
    // lies beside its demo.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != keep) {
            names.push_back(name);
        }
    }
    return names;
}

// The old demo stays whole until the new one is: a game that never runs a frame leaves it.
TEST_F(DemoTest, RecordingReplacesAnOldDemoOnlyWithTheWholeNewOne) {
    fs::create_directories("demos");
    std::ofstream("demos/walk.demo") << "OLD\n";
    std::string error;
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "demos/walk.demo", ""}, error)) << error;
    // Setup alone has not touched the old file. The new one replaces it when the run ends.
    EXPECT_EQ(ReadText("demos/walk.demo"), "OLD\n");
    RunFrames({{'W'}}, 1);
    EXPECT_EQ(ReadText("demos/walk.demo"), BuiltInHeader() + "W\n");
    // The temporary file has been moved, not copied, so nothing else remains in the folder.
    EXPECT_EQ(OtherNames("demos", "walk.demo"), std::vector<std::string>{});
}

// A demo that cannot be put in its place at the end is not lost: the line names where it is.
TEST_F(DemoTest, ADemoThatCannotReplaceItsFileStaysBesideItAndTheGameEndsWithOne) {
    std::string error;
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "walk.demo", ""}, error)) << error;
    // The obstacle is made after setup because PrepareGame refuses a record path that is a folder.
    // The file inside also keeps the folder from being removed by a plain remove.
    fs::create_directory("walk.demo");
    std::ofstream("walk.demo/keep") << "in the way\n";
    HeadlessSetKeyScript({{'W'}});
    HeadlessSetCloseAfterFrames(1);
    testing::internal::CaptureStderr();
    // All frames were recorded, but the demo is not where it was asked for, so the exit code still
    // reports a failure.
    EXPECT_EQ(HeadlessRun(RunEngine), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "murvo3d: cannot replace the demo file 'walk.demo'; the recording is in "
              "'.walk.demo.tmp-0'\n");
    EXPECT_EQ(ReadText(".walk.demo.tmp-0"), BuiltInHeader() + "W\n");
}

TEST_F(DemoTest, AGameThatRecordsWithoutTroubleEndsWithExitCodeZero) {
    std::string error;
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "demo.txt", ""}, error)) << error;
    HeadlessSetKeyScript({{'W'}});
    HeadlessSetCloseAfterFrames(2);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    // The counterpart to the failing runs above: exit code 0 and no note on the screen.
    EXPECT_EQ(ScreenNote.shown, 0);
}

namespace {

LPARAM ClickPoint() {
    // A mouse message carries y in the high 16 bits and x in the low 16: (640, 480) is the middle
    // of the 1280 x 960 client area.
    return static_cast<LPARAM>((480u << 16) | 640u);
}

// Clicks after the first frame, then moves the mouse 37 counts right after every later one
// and holds W: a walk that turns by the mouse only.
void ClickThenTurn(void*, uint32_t presentation) {
    // The callback runs after a frame has been presented, so the click affects frame 2 at the
    // earliest. The first motion, sent after frame 2, is seen by frame 3.
    if (presentation == 1) {
        HeadlessPostMessage(WM_LBUTTONDOWN, 0, ClickPoint());
    } else {
        HeadlessMoveMouse(37, -5);
    }
}

}  // namespace

TEST_F(DemoTest, MouseTurnsAreRecordedAndReplayBitExact) {
    std::string error;
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "demo.txt", ""}, error)) << error;
    HeadlessSetPresentCallback(ClickThenTurn, nullptr);
    const Outcome live = RunFrames(std::vector<std::vector<int>>(12, std::vector<int>{'W'}), 12);
    const std::string text = ReadText("demo.txt");
    // 37 counts at 16 units per 100 counts: 5.92 units a frame, the remainder carried.
    EXPECT_NE(text.find("W Turn:5\nW Turn:6\n"), std::string::npos) << text;
    // Ten frames of 37 counts at 16.00 units per 100 counts make 59.2 units, and the integer
    // division gives 59. The carried remainder matters: 5.92 gives 5 and keeps 0.92, the next
    // frame has 6.84 and gives 6. Dropping it each time would end at 50.
    EXPECT_EQ(live.player.angle, (37 * 10 * 1600) / 10000);  // motion reaches frames 3 to 12

    ResetEngineState();
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "", "demo.txt"}, error)) << error;
    // Neither keys nor mouse motion are supplied, so the turning can come only from the demo's
    // Turn values.
    const Outcome played = RunFrames({}, 12);
    EXPECT_EQ(played.player.x, live.player.x);
    EXPECT_EQ(played.player.y, live.player.y);
    EXPECT_EQ(played.player.angle, live.player.angle);
    EXPECT_EQ(played.lastFrame, live.lastFrame);
}

// A demo plays whatever its header says: each field that differs from the game as loaded is one
// warning line and the note (drawn over the picture) names them all; a demo without header
// lines plays silently.
TEST_F(DemoTest, PlayingWarnsOncePerFieldThatDiffersAndPlaysTheFramesAnyway) {
    // One reference run serves every case, since the header may change the warnings but not the
    // frames.
    const Outcome live = RunFrames({{'W'}, {'W', VK_RIGHT}, {'M'}}, 3);
    const std::string frames = "W\nW Right\nM\n";
    const std::string settings = std::string("# settings: ") + kDefaultSettingsLine + "\n";
    struct Case {
        const char* what;
        std::string header;
        std::vector<std::string> warnings;
        const char* note;  // null: no note
    };
    const std::string program = std::string("# program: murvo3d ") + kMurvoVersion + "\n";
    // Only fields the header contains are compared: the "another version" case has no level or
    // pack line and gets no warning for them. Settings are compared as one text, so a single
    // difference quotes both lines in full. Control bytes in a recorded value are replaced before
    // they reach the terminal.
    const Case cases[] = {
        {"no header", "", {}, nullptr},
        {"a comment only", "# a walk\n", {}, nullptr},
        {"the same", BuiltInHeader(), {}, nullptr},
        {"another version", std::string(kDemoHeader) + "# program: murvo3d 0.0.1\n" + settings,
         {"program version (recorded: murvo3d 0.0.1; loaded: murvo3d " +
          std::string(kMurvoVersion) + ")"},
         "Demo recorded with another program version"},
        {"another level and pack",
         program + "# level: crc32 1474b9cd\n# pack: crc32 ecbbf181\n" + settings,
         {"level (recorded: crc32 1474b9cd; loaded: built-in)",
          "texture pack (recorded: crc32 ecbbf181; loaded: built-in)"},
         "Demo recorded with another level, texture pack"},
        {"other settings", program + "# settings: keys=I\n",
         {"settings (recorded: keys=I; loaded: " + std::string(kDefaultSettingsLine) + ")"},
         "Demo recorded with another settings"},
        {"a level of terminal controls", program + "# level: \x1b[2J \x9b" "2J\n" + settings,
         {"level (recorded: ?[2J \\x9B2J; loaded: built-in)"},
         "Demo recorded with another level"},
    };
    for (const Case& c : cases) {
        ResetEngineState();
        std::ofstream("demo.txt") << c.header << frames;
        std::string error;
        ASSERT_TRUE(PrepareGame(GameCommandLine{"", "", "demo.txt"}, error)) << error;
        // Capturing starts after setup, so the warnings are expected from the run itself.
        testing::internal::CaptureStderr();
        const Outcome played = RunFrames({}, 3);
        const std::string warnings = testing::internal::GetCapturedStderr();
        std::string expected;
        for (const std::string& warning : c.warnings) {
            expected += "murvo3d: warning: the demo was recorded with another " + warning +
                        "; it plays anyway\n";
        }
        EXPECT_EQ(warnings, expected) << c.what;
        EXPECT_EQ(played.player.x, live.player.x) << c.what;
        EXPECT_EQ(played.player.y, live.player.y) << c.what;
        EXPECT_EQ(played.player.angle, live.player.angle) << c.what;
        EXPECT_EQ(played.minimapVisible, live.minimapVisible) << c.what;
        // The note appears once for the whole demo, however many fields differ, while standard
        // error gets one line for each.
        EXPECT_EQ(ScreenNote.shown, c.note != nullptr ? 1 : 0) << c.what;
        if (c.note != nullptr) {
            EXPECT_STREQ(ScreenNote.text, c.note) << c.what;
        }
    }
}

// The recorded header names the level and pack files by the bytes read from them.
TEST_F(DemoTest, TheHeaderOfARecordingNamesTheLevelAndPackFilesItPlayedOn) {
    // The bytes are kept in memory so that the expected checksums are taken from the same data
    // that is written to the files.
    const std::vector<uint8_t> level = MapFileBytes(ValidMapHeader());
    const std::vector<uint8_t> pack = TexturePackBytes(1, kTextureSlotBytes);
    dir_.WriteFile("assets/map.dat", level);
    dir_.WriteFile("assets/textures/texturepack.bin", pack);
    std::string error;
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "demo.txt", ""}, error)) << error;
    RunFrames({{'W'}}, 1);
    char expected[128];
    // Each checksum starts from 0 and is written as eight lower-case hex digits with leading
    // zeros.
    std::snprintf(expected, sizeof expected, "# level: crc32 %08x\n# pack: crc32 %08x\n",
                  static_cast<unsigned>(UpdateCrc32(0, level.data(), level.size())),
                  static_cast<unsigned>(UpdateCrc32(0, pack.data(), pack.size())));
    const std::string recorded = ReadText("demo.txt");
    EXPECT_NE(recorded.find(expected), std::string::npos) << recorded;
    // Played back on the same files, it is silent.
    ResetEngineState();
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "", "demo.txt"}, error)) << error;
    testing::internal::CaptureStderr();
    RunFrames({}, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ScreenNote.shown, 0);
}

// Without pacing the clock never sleeps: the frames follow each other as soon as they are drawn,
// play as --play plays them, and the run ends after the demo's last frame with one line.
TEST_F(DemoTest, ATimedemoPlaysEveryFrameUnpacedAndPrintsOneLine) {
    // Five frames: the empty line between M and D counts as one.
    std::ofstream("demo.txt") << BuiltInHeader() << "W\nW Right\nM\n\nD\n";
    std::string error;
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "", "demo.txt"}, error)) << error;
    // The same demo through the ordinary playback gives the state the timed run has to reach.
    const Outcome played = RunFrames({}, 5);
    ResetEngineState();
    GameCommandLine options;
    options.timedemoPath = "demo.txt";
    ASSERT_TRUE(PrepareGame(options, error)) << error;
    HeadlessSetClock(1000);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // No frame limit was set for this run: it stopped by itself after the fifth frame.
    EXPECT_EQ(HeadlessTrace().presentationCount, 5u);
    // The clock still shows the value it was set to, which proves that no frame waited.
    EXPECT_EQ(GetTickCount(), 1000u);
    // This run did not go through RunFrames, so its result is read directly from the globals.
    EXPECT_EQ(PlayerState.x, played.player.x);
    EXPECT_EQ(PlayerState.y, played.player.y);
    EXPECT_EQ(PlayerState.angle, played.player.angle);
    EXPECT_EQ(InputState.minimapVisible, played.minimapVisible);
    EXPECT_EQ(out.rfind("5 frames in ", 0), 0u) << out;
    EXPECT_NE(out.find(" fps; per frame min / median / max "), std::string::npos) << out;
    // The only line end is the last character, so exactly one line was printed.
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
}

TEST_F(DemoTest, ATimedemoOfADemoWithoutFramesIsRefused) {
    // A header without frames leaves nothing to take a minimum, median or maximum of, so setup
    // refuses it and timing stays off.
    std::ofstream("empty.txt") << BuiltInHeader();
    GameCommandLine options;
    options.timedemoPath = "empty.txt";
    std::string error;
    EXPECT_FALSE(PrepareGame(options, error));
    EXPECT_EQ(error, "the demo file 'empty.txt' holds no frame to time");
    EXPECT_EQ(Timedemo.active, 0);
}
