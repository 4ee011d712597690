// murvo_level_preview_test.cpp -- murvo-level preview as a program: every kind of level in, one
// PNG out, the pack's colours, and one line and no file for what it cannot draw
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/asset_files.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"
#include "tools/png/png_image.h"

namespace {

namespace fs = std::filesystem;

// Runs murvo-level as a separate process and judges its preview subcommand by exit code, output
// streams and the PNG it leaves behind. The tests first build room.dat from a text fixture, hand
// that or another input to preview, then decode the picture to compare its size and pixels. File
// names are bare, so the test process and the tool have to share one working directory, and the
// build has to succeed before the previews that read room.dat.
ToolRun RunLevel(const std::vector<std::string>& args) {
    return RunTool(MURVO_LEVEL_PATH, args, "run");
}

std::string TiledFixture(const char* name) {
    return std::string(MURVO_TEST_DATA_DIR) + "/tiled/" + name;
}

// A failed read is recorded with EXPECT because ASSERT cannot be used in a function that returns a
// value; the caller then goes on with whatever the image holds.
RgbImage Picture(const std::string& path) {
    RgbImage image;
    EXPECT_TRUE(ReadPng(path, image)) << path;
    return image;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
}

class MurvoLevelPreviewTest : public ::testing::Test {
protected:
    // Not used by name: gtest makes a new fixture object for each test, so its lifetime brackets
    // the files of one test.
    ScratchDir dir_;
};

}  // namespace

TEST_F(MurvoLevelPreviewTest, TextLevelTiledMapAndLevelFileOfOneLevelGiveOnePicture) {
    // room.txt is the same level as every room-*.tmx fixture.
    const ToolRun build = RunLevel({"build", TiledFixture("room.txt"), "-o", "room.dat"});
    ASSERT_EQ(build.exitCode, 0) << build.err;
    // The first list is typed in full so that the element type can be deduced; bare braces
    // throughout would not compile.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"preview", TiledFixture("room.txt"), "-o", "text.png"},
          {"preview", TiledFixture("room-external.tmx"), "-o", "tiled.png"},
          {"preview", TiledFixture("room-zlib.tmj"), "-o", "json.png"},
          {"preview", "room.dat", "-o", "file.png", "--scale", "1"}}) {
        const ToolRun run = RunLevel(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "");
    }
    const RgbImage text = Picture("text.png");
    // 32 cells of 12 pixels make 384; 20 before the grid and 4 after it give 408, and 12 above and
    // 4 below give the height of 400.
    EXPECT_EQ(text.width, 408);
    EXPECT_EQ(text.height, 400);
    for (const char* other : {"tiled.png", "json.png", "file.png"}) {
        const RgbImage picture = Picture(other);
        EXPECT_TRUE(picture.pixels == text.pixels) << other;
    }
    const ToolRun scaled = RunLevel({"preview", "room.dat", "-o", "big.png", "--scale", "3"});
    ASSERT_EQ(scaled.exitCode, 0) << scaled.err;
    EXPECT_EQ(Picture("big.png").width, 3 * 408);
}

TEST_F(MurvoLevelPreviewTest, PackGivesTheWallsItsColours) {
    const ToolRun build = RunLevel({"build", TiledFixture("room.txt"), "-o", "room.dat"});
    ASSERT_EQ(build.exitCode, 0) << build.err;
    // Slot 1, the wall around the room, all one colour.
    std::vector<uint8_t> pack = TexturePackBytes(2, 2 * 65536);
    // Skips the 8 bytes ahead of the slots and the 65536 of slot 0, then fills four bytes per
    // pixel.
    for (size_t i = 8 + 65536; i < pack.size(); i += 4) {
        pack[i] = 0x30;
        pack[i + 1] = 0x60;
        pack[i + 2] = 0x90;
        pack[i + 3] = 0x00;
    }
    WriteBytes("pack.bin", pack);
    const ToolRun run = RunLevel({"preview", "room.dat", "--pack", "pack.bin", "-o", "packed.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const RgbImage picture = Picture("packed.png");
    // The middle of cell (20, 20), a wall of code 1 beyond the room.
    const int32_t x = 20 + 20 * 12 + 6;
    const int32_t y = 12 + 20 * 12 + 6;
    // Rows are stored one after another, so (266, 258) is index 266 + 258 * 408 = 105530. The pack
    // bytes 30 60 90 00 come back with the first one lowest.
    EXPECT_EQ(picture.pixels[static_cast<size_t>(x + y * picture.width)], 0x00906030u);
}

TEST_F(MurvoLevelPreviewTest, WhatCannotBeDrawnGivesOneLineAndNoFile) {
    const ToolRun build = RunLevel({"build", TiledFixture("room.txt"), "-o", "room.dat"});
    ASSERT_EQ(build.exitCode, 0) << build.err;
    WriteBytes("short.dat", {'M', 'R', 'V', 'O'});
    // One slot with 100 bytes, against the 65536 per slot of the pack that is accepted above.
    WriteBytes("bad-pack.bin", TexturePackBytes(1, 100));
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string named;
    } cases[] = {
        {{"preview", "short.dat", "-o", "out.png"}, 1, "short.dat: offset 4"},
        {{"preview", "missing.txt", "-o", "out.png"}, 1, "missing.txt"},
        {{"preview", "room.dat", "--pack", "missing.bin", "-o", "out.png"}, 1, "missing.bin"},
        {{"preview", "room.dat", "--pack", "bad-pack.bin", "-o", "out.png"}, 1, "bad-pack.bin"},
        {{"preview", "room.dat", "--scale", "0", "-o", "out.png"}, 2, "--scale"},
        {{"preview", "room.dat", "--scale", "9", "-o", "out.png"}, 2, "--scale"},
        {{"preview", "room.dat"}, 2, "--output"},
    };
    // Unusable input files exit with 1, unusable arguments with 2. The cases share out.png, so a
    // file left by one also fails those after it.
    for (const auto& c : cases) {
        const ToolRun run = RunLevel(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.named;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(fs::exists("out.png")) << c.named;
    }
}
