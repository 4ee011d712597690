// murvo_shot_test.cpp -- murvo-shot end to end: the built program run on a small scene
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/asset_files.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"
#include "tests/support/zip_bytes.h"
#include "tools/png/png_image.h"

namespace {

namespace fs = std::filesystem;

// Runs the built murvo-shot program through the shell in a scratch directory and judges it by its
// exit code, its two output streams and the files it leaves. RunShot does one run and gathers the
// streams; Shot wraps it for runs that must succeed in silence and returns the picture. No
// reference pictures are stored: tests reach one state in two ways and compare every pixel, often
// with a further picture that must differ, so that equality means something. Refused runs are
// expected to name the problem and leave no picture behind.
constexpr uint32_t kCeiling = 0x00102030u;
constexpr uint32_t kFloor = 0x00405060u;
// Both files lie in the directory the tests look through, so they have to be gone again once
// RunShot returns.
constexpr const char kStdoutFile[] = "shot-stdout.txt";
constexpr const char kStderrFile[] = "shot-stderr.txt";

// exitCode is -1 when the command did not end by a normal exit, a value that no test expects.
struct ShotResult {
    int exitCode;
    std::string errorText;
    std::string outputText;
};

// Removes the file after reading it, so that a later run which fails to write one cannot be
// credited with an old one. An empty file gives an empty string. Binary mode matters because a
// picture may come over standard output.
std::string TakeFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    fs::remove(path);
    return text.str();
}

ShotResult RunShot(const std::vector<std::string>& args) {
    std::string command = ShellQuoted(MURVO_SHOT_PATH);
    for (const std::string& arg : args) {
        // Each argument is quoted so that the shell hands it on as one word and does not interpret
        // it.
        command += " " + ShellQuoted(arg);
    }
    command += " >" + std::string(kStdoutFile) + " 2>" + std::string(kStderrFile);
    const int status = std::system(command.c_str());
    std::string errorText = TakeFile(kStderrFile);
    std::string outputText = TakeFile(kStdoutFile);
    return ShotResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::move(errorText),
                      std::move(outputText)};
}

// A walled 32 x 32 room with a pillar straight ahead of the start, own ceiling and floor colours.
std::vector<uint8_t> SceneMap() {
    MapFileHeader header = ValidMapHeader();
    header.ceilingColor = kCeiling;
    header.floorColor = kFloor;
    // 32 x 32 cells stored row by row: the cell in column x of row y is at y * 32 + x.
    std::vector<uint8_t> grid(1024, 0);
    for (int i = 0; i < 32; ++i) {
        // One step sets a cell in each outer wall: top row, bottom row, left column and right
        // column. The corners are set twice, to the same value.
        grid[i] = grid[31 * 32 + i] = grid[i * 32] = grid[i * 32 + 31] = 1;
    }
    // The pillar, in row 2 and column 6, gets another value than the walls.
    grid[2 * 32 + 6] = 2;
    return MapFileBytes(header, grid);
}

// Every test starts with the scene as the level in the working directory; some then replace it
// with another map.
class MurvoShotTest : public ::testing::Test {
protected:
    void SetUp() override { dir_.WriteFile("assets/map.dat", SceneMap()); }

    // Runs murvo-shot, expects success, and returns the picture.
    RgbImage Shot(std::vector<std::string> args) {
        // Put in front, so that a test's own arguments, which may begin with a folder or game
        // file, keep their order after it.
        args.insert(args.begin(), {"--out", "shot.png"});
        const ShotResult result = RunShot(args);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(result.exitCode, 0) << result.errorText;
        // A warning fails this too, so tests that expect one call RunShot themselves.
        EXPECT_EQ(result.errorText, "");
        RgbImage image;
        EXPECT_TRUE(ReadPng("shot.png", image));
        // Keeps a later call from reading this picture again, and lets tests check that no picture
        // was written.
        fs::remove("shot.png");
        return image;
    }

    ScratchDir dir_;
};

TEST_F(MurvoShotTest, WritesTheSceneAtScaleOneAndFourTimesEnlarged) {
    const RgbImage small = Shot({});
    ASSERT_EQ(small.width, 320);
    ASSERT_EQ(small.height, 240);
    // The level came from the working directory: its colours fill the view's two halves.
    EXPECT_EQ(small.pixels[60 * 320 + 160], kCeiling);
    // Row 180 lies in the lower half of the 240 rows, as row 60 lies in the upper half.
    EXPECT_EQ(small.pixels[180 * 320 + 160], kFloor);

    const RgbImage large = Shot({"--scale", "4"});
    ASSERT_EQ(large.width, 1280);
    ASSERT_EQ(large.height, 960);
    int32_t mismatches = 0;
    for (int32_t y = 0; y < 960; ++y) {
        for (int32_t x = 0; x < 1280; ++x) {
            // Each small pixel must fill a block of 4 x 4: large pixel (1279, 959) is compared
            // with small pixel (319, 239). Differences are counted and reported once, instead of
            // up to 1228800 times.
            mismatches += large.pixels[y * 1280 + x] != small.pixels[(y / 4) * 320 + x / 4];
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(MurvoShotTest, AConfigFileRebindsTheKeysAndTheHelpBarNamesThem) {
    // The help bar covers the bottom 25 rows. A keys file names actions by their default keys, so
    // the view walks alike; only the bar tells the bindings apart.
    constexpr int32_t kHelpBarTop = 215;
    WriteWholeFile("rebound.ini", "[keys]\nforward = I Up\nstrafe-left = J\nback = K\nstrafe-right = L\n");
    WriteWholeFile("second.ini", "[keys]\nforward = W\nuse = E Enter\n");
    WriteWholeFile("w.txt", "W\nW\nW\n");
    const RgbImage defaults = Shot({"--frames", "3", "--keys", "w.txt"});
    const RgbImage rebound = Shot({"--frames", "3", "--keys", "w.txt", "--config", "rebound.ini"});
    // Counted apart, since the same run must match in one region and differ in the other.
    int32_t viewMismatches = 0;
    int32_t barMismatches = 0;
    for (int32_t y = 0; y < 240; ++y) {
        for (int32_t x = 0; x < 320; ++x) {
            const bool differs = rebound.pixels[y * 320 + x] != defaults.pixels[y * 320 + x];
            (y < kHelpBarTop ? viewMismatches : barMismatches) += differs ? 1 : 0;
        }
    }
    EXPECT_EQ(viewMismatches, 0);
    EXPECT_NE(barMismatches, 0) << "the help bar names I, J, K and L instead of WASD";
    // Other second keys leave the specified help bar.
    EXPECT_EQ(Shot({"--frames", "3", "--keys", "w.txt", "--config", "second.ini"}).pixels, defaults.pixels);
}

// --level 2 plays the level that map.dat names as its next, as if it were map.dat itself.
TEST_F(MurvoShotTest, LevelStartsAtThatLevelOfTheChain) {
    // Taken while the scene is still map.dat; below, the scene moves to second.dat and must look
    // the same from there.
    const RgbImage scene = Shot({});
    MapGoalsSection goals{};
    // snprintf cuts a name that is too long and still ends it with a zero, so it cannot run past
    // the field.
    std::snprintf(goals.next, sizeof goals.next, "%s", "second.dat");
    dir_.WriteFile("assets/map.dat", GoalsMapFileBytes(ValidMapHeader(), {}, {}, goals));
    dir_.WriteFile("assets/second.dat", SceneMap());
    const RgbImage first = Shot({});
    // Without this difference the comparisons below could not tell which level was played.
    EXPECT_NE(first.pixels, scene.pixels);
    EXPECT_EQ(Shot({"--level", "2"}).pixels, scene.pixels);
    // The chain has two levels, and a number past its end gives the last one.
    EXPECT_EQ(Shot({"--level", "9"}).pixels, scene.pixels);
    EXPECT_EQ(Shot({"--level", "1"}).pixels, first.pixels);
}

// FOLDER plays as if it were the working directory, and so does the game file made of it; the
// picture is still written where murvo-shot was started.
TEST_F(MurvoShotTest, AFolderOrItsGameFilePlaysAsTheWorkingDirectoryWould) {
    const RgbImage scene = Shot({"--frames", "3"});
    dir_.WriteFile("game/assets/map.dat", SceneMap());
    // The working directory now holds another map, so a run that ignored the folder or game file
    // would show that map and fail the comparisons.
    dir_.WriteFile("assets/map.dat", MapFileBytes(ValidMapHeader()));
    const RgbImage other = Shot({"--frames", "3"});
    ASSERT_NE(other.pixels, scene.pixels);
    EXPECT_EQ(Shot({"game", "--frames", "3"}).pixels, scene.pixels);
    // The folder replaces the working directory for reading only.
    EXPECT_FALSE(fs::exists("game/shot.png"));
    const ToolRun pack = RunTool(MURVO_PACK_PATH, {"game", "game", "-o", "game.zip"}, "pack");
    ASSERT_EQ(pack.exitCode, 0) << pack.err;
    EXPECT_EQ(Shot({"game.zip", "--frames", "3"}).pixels, scene.pixels);

    // The levels that follow are read inside the game file too.
    MapGoalsSection goals{};
    std::snprintf(goals.next, sizeof goals.next, "%s", "second.dat");
    // This map and the one left in assets/ have the same header, but this one names a next level,
    // and second.dat exists only inside chain.zip.
    const std::vector<uint8_t> first = GoalsMapFileBytes(ValidMapHeader(), {}, {}, goals);
    const std::vector<uint8_t> second = SceneMap();
    WriteWholeFile("chain.zip", ZipBytes({{"assets/map.dat", std::string(first.begin(), first.end())},
                                          {"assets/second.dat", std::string(second.begin(), second.end())}}));
    EXPECT_NE(Shot({"chain.zip", "--frames", "3"}).pixels, scene.pixels);
    // Equal only if the second level was found in the game file, as there is no assets/second.dat
    // outside it.
    EXPECT_EQ(Shot({"chain.zip", "--frames", "3", "--level", "2"}).pixels, scene.pixels);
}

TEST_F(MurvoShotTest, AHostileGameFileIsRefusedWithItsLineAndWritesNothing) {
    WriteWholeFile("evil.zip", ZipBytes({{"assets/../map.dat", "x"}}));
    const ShotResult result = RunShot({"evil.zip", "--out", "shot.png"});
    EXPECT_EQ(result.exitCode, 1);
    // The whole text is compared, so program name, file, entry, reason and the single line end are
    // all fixed.
    EXPECT_EQ(result.errorText, "murvo-shot: 'evil.zip': entry 'assets/../map.dat': its path "
                                "climbs out of the game's folder ('..')\n");
    EXPECT_FALSE(fs::exists("shot.png"));
    const ShotResult missing = RunShot({"nowhere", "--out", "shot.png"});
    // A path that does not exist counts as a bad argument, code 2, while a game file that was
    // found but refused gives 1.
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.errorText, "murvo-shot: 'nowhere': no such folder or game file\n");
}

TEST_F(MurvoShotTest, ScriptedTurnShowsTheSameViewAsThatPose) {
    // Five lines for five frames, in mixed case and once with a second key. Together they must
    // turn the view by the 20 given in the pose below.
    WriteWholeFile("keys.txt", "Right\nRIGHT\nright shift\nrIgHt\nRight\n");
    const RgbImage turned = Shot({"--frames", "5", "--keys", "keys.txt"});
    const RgbImage posed = Shot({"--frames", "5", "--pose", "160,160,20"});
    const RgbImage still = Shot({"--frames", "5"});
    EXPECT_EQ(turned.pixels, posed.pixels);
    // Guards against a turn that had no effect, with which the pose would also have to be ignored.
    EXPECT_NE(turned.pixels, still.pixels);
}

TEST_F(MurvoShotTest, SequenceWritesEveryKthFrameAsNumberedPictures) {
    // Five frames with every second one kept give two pictures, and these are numbered 1 and 2
    // without gaps, not by their frame.
    const ShotResult result =
        RunShot({"--sequence", "seq", "--every", "2", "--frames", "5", "--scale", "4"});
    ASSERT_EQ(result.exitCode, 0) << result.errorText;
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator("seq")) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"000001.png", "000002.png"}));
    WriteWholeFile("keys.txt", "Right\nRight\nRight\nRight\nRight\n");
    // Without --every each frame is written. The script has a fifth line that is not reached.
    ASSERT_EQ(RunShot({"--sequence", "turn", "--keys", "keys.txt", "--frames", "4"}).exitCode, 0);
    for (uint32_t frame = 1; frame <= 4; ++frame) {
        RgbImage picture;
        // Names have six digits, so this prefix fits only while the frame number has one.
        ASSERT_TRUE(ReadPng("turn/00000" + std::to_string(frame) + ".png", picture));
        EXPECT_EQ(picture.pixels, Shot({"--frames", std::to_string(frame), "--keys", "keys.txt"})
                                      .pixels)
            << "frame " << frame;
    }
}

TEST_F(MurvoShotTest, ASequenceThatEndsEarlyLeavesNothingBehind) {
    // Two frames without keys, then Esc in the third, with three more still to run.
    WriteWholeFile("keys.txt", "\n\nEsc\n");
    const ShotResult result = RunShot({"--sequence", "seq", "--keys", "keys.txt", "--frames", "6"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errorText.find("after frame 3"), std::string::npos) << result.errorText;
    // The folder did not exist before the run, so it has to go along with its pictures.
    EXPECT_FALSE(fs::exists("seq"));
}

TEST_F(MurvoShotTest, ASequenceThatEndsEarlyLeavesEarlierPicturesAsTheyWere) {
    fs::create_directory("seq");
    // Has the name the run would use for its own first picture, so it shows whether a failed run
    // touches what was there.
    WriteWholeFile("seq/000001.png", "an earlier picture");
    WriteWholeFile("keys.txt", "\n\nEsc\n");
    const ShotResult result = RunShot({"--sequence", "seq", "--keys", "keys.txt", "--frames", "6"});
    EXPECT_EQ(result.exitCode, 1);
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator("seq")) {
        left.push_back(entry.path().filename().string());
    }
    // The earlier file is the only one left, so no picture or temporary file of the failed run
    // remains.
    EXPECT_EQ(left, std::vector<std::string>{"000001.png"});
    EXPECT_EQ(ReadWholeFile("seq/000001.png"), "an earlier picture");
}

TEST_F(MurvoShotTest, DashWritesThePictureToStandardOutput) {
    const RgbImage expected = Shot({});
    const ShotResult result = RunShot({"--out", "-"});
    ASSERT_EQ(result.exitCode, 0) << result.errorText;
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(DecodePng(result.outputText, image, error)) << error;
    for (uint32_t& pixel : image.pixels) {
        // DecodePng gives alpha in the top byte, while the pictures from ReadPng are compared with
        // that byte zero.
        pixel &= 0x00FFFFFFu;
    }
    EXPECT_EQ(image.pixels, expected.pixels);
    // The dash must not be taken as a file name.
    EXPECT_FALSE(fs::exists("-"));
}

// A demo recorded by the game: comments, a tap of M between frames 1 and 2, W released and
// pressed again between frames 3 and 4 (the pressed bit moves nothing but must be read).
TEST_F(MurvoShotTest, DemosRenderAsTheKeysTheyRecord) {
    // Comment lines take no frame but the empty line does, so this is five frames: nothing, M, W,
    // W, W. That is keys.txt line for line.
    WriteWholeFile("demo.txt", "# murvo3d demo\n\nM:pressed\nW\n# a comment is no frame\n"
                          "W:down+pressed\nW\n");
    WriteWholeFile("keys.txt", "\nM\nW\nW\nW\n");
    EXPECT_EQ(Shot({"--frames", "5", "--keys", "demo.txt"}).pixels,
              Shot({"--frames", "5", "--keys", "keys.txt"}).pixels);
    // The demo must show a visible effect, or the equality above would hold for keys that were
    // ignored.
    EXPECT_NE(Shot({"--frames", "5", "--keys", "demo.txt"}).pixels,
              Shot({"--frames", "5"}).pixels);
}

// A timedemo plays the whole demo as --keys does, to the same last picture, with or without the
// presentation counted, and prints one line.
TEST_F(MurvoShotTest, ATimedemoPlaysTheWholeDemoAndPrintsTheFrameTimes) {
    // After the comment come seven frames, the empty line being one of them, which is the 7 the
    // printed line must begin with.
    WriteWholeFile("demo.txt", "# murvo3d demo: one line per frame, the keys held in it\n"
                               "W\nW\nW Right\nM\n\nW\nW\n");
    const RgbImage keys = Shot({"--frames", "7", "--keys", "demo.txt"});
    const std::string number = "[0-9]+\\.[0-9]{3}";
    // regex_match must cover the whole output, so any further line fails. The times vary from run
    // to run and only their form is checked: three decimals for times, one for the rate.
    const std::regex line("7 frames in " + number + " s: [0-9]+\\.[0-9] fps; per frame min / " +
                          "median / max " + number + " / " + number + " / " + number + " ms\n");
    for (const bool present : {false, true}) {
        std::vector<std::string> args = {"--timedemo", "demo.txt", "--out", "timed.png"};
        if (present) {
            args.push_back("--present");
        }
        const ShotResult result = RunShot(args);
        EXPECT_EQ(result.exitCode, 0) << result.errorText;
        EXPECT_EQ(result.errorText, "");
        EXPECT_TRUE(std::regex_match(result.outputText, line)) << result.outputText;
        RgbImage timed;
        ASSERT_TRUE(ReadPng("timed.png", timed));
        EXPECT_EQ(timed.pixels, keys.pixels);
    }
    // A timedemo may run without --out; the printed line is then its only result.
    const ShotResult withoutPicture = RunShot({"--timedemo", "demo.txt"});
    EXPECT_EQ(withoutPicture.exitCode, 0) << withoutPicture.errorText;
    EXPECT_TRUE(std::regex_match(withoutPicture.outputText, line)) << withoutPicture.outputText;
}

// --audio writes the samples of the frames run as a 16-bit stereo WAVE: the same for a demo
// played with --keys and as a timedemo, and different once the keys make sounds.
TEST_F(MurvoShotTest, AudioWritesTheMixOfTheFramesRunAsAWave) {
    WriteWholeFile("demo.txt", "W\nW\nW\nW\nM\nW\nW\n");
    // Runs without --out, so --audio alone must be enough for a run. TakeFile removes mix.wav, so
    // each call judges a file of its own.
    const auto wave = [](std::vector<std::string> args) {
        args.insert(args.end(), {"--audio", "mix.wav"});
        const ShotResult result = RunShot(args);
        EXPECT_EQ(result.exitCode, 0) << result.errorText;
        EXPECT_EQ(result.errorText, "");
        return TakeFile("mix.wav");
    };
    const std::string keys = wave({"--frames", "7", "--keys", "demo.txt"});
    // The header takes 44 bytes. The check is fatal because the reads below would go past the end
    // of a shorter file.
    ASSERT_GT(keys.size(), 44u);
    EXPECT_EQ(keys.substr(0, 4), "RIFF");
    EXPECT_EQ(keys.substr(8, 8), "WAVEfmt ");
    // PCM, 2 channels, 48000 Hz, 192000 bytes a second, 4 bytes a frame, 16 bits.
    EXPECT_EQ(keys.substr(20, 16), std::string("\x01\x00\x02\x00\x80\xbb\x00\x00"
                                               "\x00\xee\x02\x00\x04\x00\x10\x00", 16));
    EXPECT_EQ(keys.substr(36, 4), "data");
    // The length is stored low byte first. Each char goes through uint8_t, since a signed char
    // from 0x80 up would otherwise spread ones over the higher bytes; the top byte is widened
    // before its shift so that it cannot run into an int's sign bit.
    const uint32_t dataBytes = static_cast<uint8_t>(keys[40]) | static_cast<uint8_t>(keys[41]) << 8 |
                               static_cast<uint8_t>(keys[42]) << 16 |
                               static_cast<uint32_t>(static_cast<uint8_t>(keys[43])) << 24;
    // The file is header and samples and nothing after them. The bound that follows is 6 frames *
    // 16 ms * 48 samples * 4 bytes = 18432 bytes.
    EXPECT_EQ(dataBytes, keys.size() - 44);
    // Six frames of 16 ms have played, and the ring's blocks are ahead of the device.
    EXPECT_GE(dataBytes, 6u * 16 * 48 * 4);
    EXPECT_EQ(wave({"--timedemo", "demo.txt"}), keys);
    EXPECT_NE(wave({"--frames", "7"}), keys);
    // The option after --audio is not taken as its file name, so the value counts as missing.
    EXPECT_EQ(RunShot({"--audio", "--frames", "2"}).exitCode, 2);
}

// A demo recorded on another level warns once on --keys and --timedemo alike, and still plays.
TEST_F(MurvoShotTest, ADemoHeaderThatDiffersWarnsOnceAndThePictureStays) {
    WriteWholeFile("headed.txt", "# murvo3d demo: one line per frame, the keys held in it\n"
                                 "# level: built-in\nW\nW\n");
    WriteWholeFile("plain.txt", "W\nW\n");
    const std::string warning =
        "murvo-shot: warning: the demo was recorded with another level (recorded: built-in; "
        "loaded: crc32 ";
    for (const char* option : {"--keys", "--timedemo"}) {
        std::vector<std::string> args = {option, "headed.txt", "--out", "headed.png"};
        // --keys needs the number of frames to run, while --timedemo takes it from the demo and
        // refuses --frames.
        if (std::string(option) == "--keys") {
            args.insert(args.end(), {"--frames", "2"});
        }
        const ShotResult result = RunShot(args);
        EXPECT_EQ(result.exitCode, 0) << result.errorText;
        // Only the start is compared; the checksum of the loaded level comes after it.
        EXPECT_EQ(result.errorText.rfind(warning, 0), 0u) << result.errorText;
        // The first line end is also the last character, so exactly one line was printed.
        EXPECT_EQ(result.errorText.find('\n'), result.errorText.size() - 1) << result.errorText;
    }
    // A demo without a level line has nothing to compare and must not warn.
    const ShotResult plain = RunShot({"--keys", "plain.txt", "--frames", "2", "--out", "plain.png"});
    EXPECT_EQ(plain.errorText, "");
}

TEST_F(MurvoShotTest, KeysPastTheScriptAndOnEmptyLinesAreUp) {
    // Frame 1 has no keys, frame 2 holds W, and frames 3 and 4 lie past the script. The one step
    // moves x from 160 to 163, the pose below; if W stayed down it would go further.
    WriteWholeFile("keys.txt", "\nW\n");
    const RgbImage walked = Shot({"--frames", "4", "--keys", "keys.txt"});
    const RgbImage posed = Shot({"--frames", "4", "--pose", "163,160,0"});
    EXPECT_EQ(walked.pixels, posed.pixels);
}

TEST_F(MurvoShotTest, PoseIsInPlaceForFrameOneWithTheAngleReduced) {
    const RgbImage start = Shot({});
    const RgbImage back = Shot({"--pose", "160,160,256"});
    EXPECT_NE(back.pixels, start.pixels);
    // 768 and -256 both differ from 256 by a multiple of 512, so they must reduce to the same
    // angle.
    EXPECT_EQ(Shot({"--pose", "160,160,768"}).pixels, back.pixels);
    EXPECT_EQ(Shot({"--pose", "160,160,-256"}).pixels, back.pixels);
}

TEST_F(MurvoShotTest, FrameRateShowsFromFrameSixtyFourWhateverTheStartTick) {
    const RgbImage frame63 = Shot({"--frames", "63"});
    const RgbImage frame64 = Shot({"--frames", "64"});
    EXPECT_NE(frame63.pixels, frame64.pixels);
    // This tick is 296 below 2^32. At 16 ms a frame, 64 frames take about a second, so the 32-bit
    // counter wraps during the run and the picture must not show it.
    EXPECT_EQ(Shot({"--frames", "64", "--start-tick", "4294967000"}).pixels, frame64.pixels);
    // The largest tick there is, so the counter wraps at its first advance.
    EXPECT_EQ(Shot({"--frames", "63", "--start-tick", "4294967295"}).pixels, frame63.pixels);
}

TEST_F(MurvoShotTest, EscapeBeforeTheLastFrameIsReportedAndWritesNothing) {
    WriteWholeFile("keys.txt", "\nEsc\n");
    const ShotResult result = RunShot({"--out", "shot.png", "--frames", "3", "--keys", "keys.txt"});
    EXPECT_EQ(result.exitCode, 1);
    // Esc stands on the second line, so frame 2 of 3 is where the run ends.
    EXPECT_NE(result.errorText.find("frame 2"), std::string::npos) << result.errorText;
    EXPECT_FALSE(fs::exists("shot.png"));
}

TEST_F(MurvoShotTest, HelpPrintsTheUsageAndExitsZero) {
    for (const char* option : {"--help", "--version"}) {
        // Help and version win over a bad value before them, are not swallowed as the file name of
        // --out, and win over an option after them that lacks its value.
        const std::vector<std::vector<std::string>> lines = {
            {"--frames", "0", option}, {"--out", option}, {option, "--out"}};
        for (const std::vector<std::string>& line : lines) {
            const ShotResult result = RunShot(line);
            EXPECT_EQ(result.exitCode, 0) << option;
            EXPECT_EQ(result.errorText, "") << option;
            EXPECT_FALSE(fs::exists("shot.png"));
        }
    }
    const ShotResult help = RunShot({"--help"});
    EXPECT_EQ(help.outputText.rfind("usage: murvo-shot --out FILE.png", 0), 0u) << help.outputText;
    EXPECT_NE(help.outputText.find("--start-tick"), std::string::npos) << help.outputText;
    const ShotResult version = RunShot({"--version"});
    EXPECT_EQ(version.outputText.rfind("murvo-shot ", 0), 0u) << version.outputText;
}

TEST_F(MurvoShotTest, KeysLinesPastTheLastFrameAreCheckedButNotRun) {
    WriteWholeFile("keys.txt", "W\nW\nEsc\n");
    EXPECT_EQ(Shot({"--frames", "2", "--keys", "keys.txt"}).pixels,
              Shot({"--frames", "2", "--pose", "166,160,0"}).pixels);
    WriteWholeFile("keys.txt", "W\nW\nJump\n");
    const ShotResult result = RunShot({"--out", "shot.png", "--frames", "2", "--keys", "keys.txt"});
    // A line that would not run must still be valid: an unknown key in it is a bad argument, not a
    // failed run.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.errorText.find("line 3"), std::string::npos) << result.errorText;
}

TEST_F(MurvoShotTest, PictureThatCannotBeWrittenLeavesNothingBehind) {
    // A directory under the picture's name makes the final write fail although the arguments are
    // fine, hence exit code 1 and not 2.
    fs::create_directory("taken.png");
    const ShotResult result = RunShot({"--out", "taken.png"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errorText.find("taken.png"), std::string::npos) << result.errorText;
    EXPECT_TRUE(fs::is_directory("taken.png"));
    int32_t entries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
        // Counts everything except the two known entries. RunShot has already removed its own
        // stream files.
        entries += entry.path().filename() != "assets" && entry.path().filename() != "taken.png";
    }
    EXPECT_EQ(entries, 0) << "a temporary file was left behind";
}

struct BadCase {
    std::vector<std::string> args;
    const char* named;  // the message names the problem through this text
};

// Names each case by its command line in test listings.
void PrintTo(const BadCase& c, std::ostream* out) {
    *out << "murvo-shot";
    for (const std::string& arg : c.args) {
        *out << ' ' << arg;
    }
}

// The fixture already is a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class BadArgumentsTest : public MurvoShotTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadArgumentsTest, FailWithOneLineAndExitCodeTwoAndWriteNothing) {
    WriteWholeFile("unknown-key.txt", "W\nJump\n");
    WriteWholeFile("empty.txt", "# murvo3d demo: one line per frame, the keys held in it\n");
    WriteWholeFile("walk.txt", "W\n");
    WriteWholeFile("typo.ini", "[keys]\nforward I Up\n");
    fs::create_directory("a-directory");
    // Opening a FIFO to read waits for a writer, and there is none, so the tool has to look at the
    // kind of file first or the test would hang. The case with /dev/zero guards likewise against a
    // read without end.
    ASSERT_EQ(mkfifo("a-fifo", 0600), 0);
    const BadCase& c = GetParam();
    const ShotResult result = RunShot(c.args);
    EXPECT_EQ(result.exitCode, 2);
    ASSERT_FALSE(result.errorText.empty());
    // One line end, as the last character: the whole complaint is a single line.
    EXPECT_EQ(result.errorText.find('\n'), result.errorText.size() - 1) << result.errorText;
    EXPECT_NE(result.errorText.find(c.named), std::string::npos) << result.errorText;
    EXPECT_FALSE(fs::exists("shot.png"));
    // No sequence folder may be made before the arguments have all been checked.
    EXPECT_FALSE(fs::exists("seq"));
}

// Each case is a command line and a text its message must hold. 4294967296 is 2^32, one more than
// 32 bits can hold. Where an option stands in the place of a value, as in --out --frames 2, it
// must not be taken for that value. unknown-key.txt appears twice to check both the key and its
// position, and empty.txt holds only a comment and therefore no frame.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BadArgumentsTest,
    ::testing::Values(
        BadCase{{}, "--out"},
        BadCase{{"--frames", "2"}, "--out"},
        BadCase{{"--out", "shot.png", "--zoom", "2"}, "--zoom"},
        BadCase{{"--out", "shot.png", "extra"}, "extra"},
        BadCase{{"--out"}, "--out"},
        BadCase{{"--out", "shot.png", "--frames"}, "--frames"},
        BadCase{{"--out", "shot.png", "--frames", "ten"}, "ten"},
        BadCase{{"--out", "shot.png", "--frames", "3x"}, "3x"},
        BadCase{{"--out", "shot.png", "--frames", "0"}, "--frames"},
        BadCase{{"--out", "shot.png", "--frames", "-4"}, "--frames"},
        BadCase{{"--out", "shot.png", "--scale", "2"}, "--scale"},
        BadCase{{"--out", "shot.png", "--keys", "missing.txt"}, "missing.txt"},
        BadCase{{"--out", "shot.png", "--keys", "a-directory"}, "a-directory"},
        BadCase{{"--out", "shot.png", "--keys", "unknown-key.txt"}, "Jump"},
        BadCase{{"--out", "shot.png", "--keys", "a-fifo"}, "not a regular file"},
        BadCase{{"--out", "shot.png", "--keys", "/dev/zero"}, "/dev/zero"},
        BadCase{{"--out", "--frames", "2"}, "--frames"},
        BadCase{{"--out", "shot.png", "--keys", "--frames", "2"}, "--keys"},
        BadCase{{"--out", "shot.png", "--pose", "--scale", "4"}, "--scale"},
        BadCase{{"--out", "shot.png", "--pose", "1,2"}, "--pose"},
        BadCase{{"--out", "shot.png", "--pose", "1,2,3,4"}, "--pose"},
        BadCase{{"--out", "shot.png", "--pose", "1,,3"}, "--pose"},
        BadCase{{"--out", "shot.png", "--pose", "1,2,4294967296"}, "--pose"},
        BadCase{{"--out", "shot.png", "--start-tick", "-1"}, "--start-tick"},
        BadCase{{"--out", "shot.png", "--start-tick", "4294967296"}, "--start-tick"},
        BadCase{{"--out", "shot.png", "--keys", "unknown-key.txt"}, "line 2 column 1"},
        BadCase{{"--sequence", "a-fifo"}, "a-fifo"},
        BadCase{{"--sequence"}, "--sequence"},
        BadCase{{"--sequence", "seq", "--every", "0"}, "--every"},
        BadCase{{"--sequence", "seq", "--every", "two"}, "two"},
        BadCase{{"--timedemo", "missing.txt"}, "missing.txt"},
        BadCase{{"--timedemo", "unknown-key.txt"}, "Jump"},
        BadCase{{"--timedemo", "empty.txt"}, "no frame"},
        BadCase{{"--timedemo", "walk.txt", "--keys", "walk.txt"}, "--keys"},
        BadCase{{"--timedemo", "walk.txt", "--frames", "3"}, "--frames"},
        BadCase{{"--timedemo", "walk.txt", "--sequence", "seq"}, "--sequence"},
        BadCase{{"--timedemo", "walk.txt", "--out", "-"}, "--out -"},
        BadCase{{"--timedemo"}, "--timedemo"},
        BadCase{{"--out", "shot.png", "--present"}, "--present"},
        BadCase{{"--out", "shot.png", "--level", "0"}, "--level"},
        BadCase{{"--out", "shot.png", "--level", "two"}, "two"},
        BadCase{{"--out", "shot.png", "--config", "missing.ini"}, "--config: cannot read the config file 'missing.ini'"},
        BadCase{{"--out", "shot.png", "--config", "typo.ini"}, "'typo.ini' line 2: 'forward I Up' needs '='"},
        BadCase{{"--out", "shot.png", "--config"}, "--config"}));

}  // namespace
