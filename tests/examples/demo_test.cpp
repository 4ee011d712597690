// demo_test.cpp -- the demo game as built: its levels load and chain, sprites leave no key-coloured fringes, doors open
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/png/png_image.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs a tool inside the demo folder and returns its exit code; its output goes to `log`.
int RunInDemo(const std::string& program, const std::string& args, const std::string& log) {
    const std::string command = "cd " + Quoted(MURVO_DEMO_DIR) + " && " + Quoted(program) + " " +
                                args + " >" + Quoted(log) + " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_ = fs::temp_directory_path() / ("murvo-demo-test-" + std::to_string(::getpid()));
        fs::create_directories(scratch_);
    }
    void TearDown() override { fs::remove_all(scratch_); }

    RgbImage Shot(const std::string& args) {
        const std::string out = (scratch_ / "shot.png").string();
        const std::string log = (scratch_ / "shot.log").string();
        EXPECT_EQ(RunInDemo(MURVO_SHOT_PATH, "--out " + Quoted(out) + " " + args, log), 0)
            << ReadText(log);
        RgbImage image;
        EXPECT_TRUE(ReadPng(out, image)) << args;
        return image;
    }

    fs::path scratch_;
};

}  // namespace

TEST_F(DemoTest, LevelAndPackLoadWithoutWarnings) {
    const std::string log = (scratch_ / "check.log").string();
    ASSERT_EQ(RunInDemo(MURVO_LEVEL_PATH, "check assets/map.dat", log), 0) << ReadText(log);
    const std::string level = ReadText(log);
    EXPECT_NE(level.find("sprites: 32"), std::string::npos) << level;
    EXPECT_NE(level.find("doors: 6 closed"), std::string::npos) << level;
    EXPECT_EQ(level.find("warning"), std::string::npos) << level;
    ASSERT_EQ(RunInDemo(MURVO_PACK_PATH, "check assets/textures/texturepack.bin", log), 0)
        << ReadText(log);
    EXPECT_EQ(ReadText(log).rfind("assets/textures/texturepack.bin: the game replaces slots 0-15\n", 0),
              0u);
}

// The keep leads to the cellars and the vault; each loads with its goals and without a warning,
// and --level starts at it with its own colours.
TEST_F(DemoTest, TheThreeLevelsChainAndEachStartsWithItsOwnColours) {
    struct Case {
        const char* file;
        const char* level;
        const char* summary;
        uint32_t ceiling;
        uint32_t floor;
    };
    const Case cases[] = {
        {"assets/map.dat", "1", "name: \"The Keep\", par: 2:00, next: map2.dat", 0x002E3140u, 0x005B4B3Bu},
        {"assets/map2.dat", "2", "name: \"The Cellars\", par: 1:30, next: map3.dat", 0x00262A2Eu, 0x003A3430u},
        {"assets/map3.dat", "3", "next: none, the last level", 0x001C2238u, 0x0030343Cu},
    };
    for (const Case& c : cases) {
        const std::string log = (scratch_ / "check.log").string();
        ASSERT_EQ(RunInDemo(MURVO_LEVEL_PATH, std::string("check ") + c.file, log), 0) << ReadText(log);
        const std::string level = ReadText(log);
        EXPECT_NE(level.find(c.summary), std::string::npos) << level;
        EXPECT_EQ(level.find("warning"), std::string::npos) << level;
        const RgbImage frame = Shot(std::string("--frames 2 --level ") + c.level);
        ASSERT_EQ(frame.width, 320);
        EXPECT_EQ(frame.pixels[60 * 320 + 160], c.ceiling) << c.file;
        EXPECT_EQ(frame.pixels[200 * 320 + 160], c.floor) << c.file;
    }
}

TEST_F(DemoTest, FirstFrameShowsTheDemosOwnCeilingAndFloor) {
    const RgbImage frame = Shot("--frames 2");
    ASSERT_EQ(frame.width, 320);
    EXPECT_EQ(frame.pixels[60 * 320 + 160], 0x002E3140u);
    EXPECT_EQ(frame.pixels[200 * 320 + 160], 0x005B4B3Bu);
}

// A sprite edge cut without care shows the key's magenta; no pixel of any room may come near it.
TEST_F(DemoTest, NoRoomShowsMagenta) {
    const char* poses[] = {
        "352,560,384", "96,96,64",      "800,400,0",    "1800,300,100", "1900,600,300",
        "460,1300,480", "300,900,100",  "1300,1060,0",  "1700,1300,300", "200,1700,0",
        "1900,1800,256",
    };
    for (const char* pose : poses) {
        const RgbImage frame = Shot(std::string("--pose ") + pose);
        int magenta = 0;
        for (uint32_t pixel : frame.pixels) {
            const uint32_t red = (pixel >> 16) & 0xFF;
            const uint32_t green = (pixel >> 8) & 0xFF;
            const uint32_t blue = pixel & 0xFF;
            magenta += red >= 0xA0 && blue >= 0xA0 && green <= 0x50 ? 1 : 0;
        }
        EXPECT_EQ(magenta, 0) << "pose " << pose;
    }
}

TEST_F(DemoTest, HallDoorOpensIntoTheLibrary) {
    const std::string keys = (scratch_ / "keys.txt").string();
    std::ofstream(keys) << "E\n";
    // Facing the door from the hall's east side: frame 1 shows the door, frame 3 the room behind it.
    const RgbImage closed = Shot("--pose 600,288,0");
    const RgbImage opened = Shot("--pose 600,288,0 --frames 3 --keys " + Quoted(keys));
    int changed = 0;
    for (int row = 60; row < 180; ++row) {
        changed += closed.pixels[row * 320 + 160] != opened.pixels[row * 320 + 160] ? 1 : 0;
    }
    EXPECT_GT(changed, 100);
    // The open doorway shows the ceiling colour above the library's far wall.
    EXPECT_EQ(opened.pixels[70 * 320 + 160], 0x002E3140u);
}

// The demo made into one game file plays exactly as its folder, frame after frame, doors and all.
TEST_F(DemoTest, TheDemosGameFilePlaysAsItsFolder) {
    const std::string zip = (scratch_ / "demo.zip").string();
    const std::string log = (scratch_ / "pack.log").string();
    ASSERT_EQ(RunInDemo(MURVO_PACK_PATH, "game . -o " + Quoted(zip), log), 0) << ReadText(log);
    const std::string keys = (scratch_ / "keys.txt").string();
    std::ofstream(keys) << "E\n\nW\nW Left\nW\nM\n";
    const std::vector<std::string> runs = {"--frames 2", "--pose 600,288,0 --frames 6 --keys " + Quoted(keys)};
    for (const std::string& args : runs) {
        const RgbImage folder = Shot(args);
        const RgbImage game = Shot(Quoted(zip) + " " + args);
        EXPECT_EQ(game.pixels, folder.pixels) << args;
        EXPECT_EQ(game.width, 320) << args;
    }
}
