// murvo_pack_test.cpp -- murvo-pack end to end: the built program on small PNGs and packs
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/asset_files.h"
#include "tests/support/engine_reset.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"
#include "tools/png/png_image.h"
#include "tools/shot/wave_file.h"
#include "world/texture_bank.h"
#include "world/zip_reader.h"

namespace {

namespace fs = std::filesystem;

ToolRun RunPack(const std::vector<std::string>& args) {
    return RunTool(MURVO_PACK_PATH, args, "pack");
}

// A 128 x 128 RGBA PNG of one colour, with a few chosen texels.
void WritePicture(const std::string& path, uint32_t fill, const std::vector<std::pair<int, uint32_t>>& texels = {},
                  int32_t side = 128) {
    RgbaImage image;
    image.width = side;
    image.height = side;
    // Pixels hold alpha in the top byte, then red, green and blue, so 0xFF336699 is an opaque 33
    // 66 99. An index in `texels` counts row by row, y * side + x, and must be below side * side.
    image.pixels.assign(static_cast<size_t>(side) * side, fill);
    for (const auto& [index, color] : texels) {
        image.pixels[index] = color;
    }
    std::string bytes;
    // A failed ASSERT leaves only this helper, not the calling test. The picture is then not
    // written and the test goes on to fail at its next step.
    ASSERT_TRUE(EncodePng(image, true, bytes));
    WriteWholeFile(path, bytes);
}

// Texel i of slot s of a pack file, read little-endian.
uint32_t PackTexel(const std::string& pack, uint32_t slot, uint32_t index) {
    // The header takes 8 bytes and a slot 128 x 128 x 4 = 65536, so texel 0 of slot 1 starts at
    // byte 65544. The caller must have checked the size of the pack, as nothing here keeps the
    // read inside it. memcpy makes the read independent of alignment.
    const size_t at = 8 + slot * kTextureSlotBytes + index * 4;
    uint32_t value = 0;
    std::memcpy(&value, pack.data() + at, 4);
    return value;
}

// A pack header and `texelBytes` zero bytes: black, opaque texels with a zero top byte.
std::vector<uint8_t> BlackPack(uint16_t textureCount, uint32_t texelBytes) {
    // The count in the header and the number of texel bytes are set apart from each other, so a
    // test can announce 20 slots and supply 16.
    std::vector<uint8_t> bytes = TexturePackBytes(textureCount, 0);
    bytes.resize(bytes.size() + texelBytes, 0);
    return bytes;
}

// The tests name their files relative to the scratch directory, and some list everything in it, so
// each test needs a fresh one.
class MurvoPackTest : public ::testing::Test {
protected:
    ScratchDir dir_;
};

}  // namespace

TEST_F(MurvoPackTest, ExtractedGeneratedTexturesBuildBackIntoTheGeneratedBank) {
    ASSERT_EQ(RunPack({"extract", "--generated", "gen"}).exitCode, 0);
    std::vector<std::string> args = {"build"};
    // The position of a picture on the command line is its slot number, so the files have to be
    // added in slot order for the bank to come back unchanged.
    for (int slot = 0; slot < 16; ++slot) {
        char name[32];
        std::snprintf(name, sizeof name, "gen/slot%02d.png", slot);
        ASSERT_TRUE(fs::is_regular_file(name)) << name;
        args.push_back(name);
    }
    args.insert(args.end(), {"-o", "pack.bin"});
    const ToolRun run = RunPack(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string pack = ReadWholeFile("pack.bin");
    ASSERT_EQ(pack.size(), 8u + 16u * 65536u);
    // The length 8 is needed because the header holds zero bytes, at which a plain C string would
    // end. After the magic come version 1 and count 16, two bytes each with the low byte first.
    EXPECT_EQ(pack.substr(0, 8), std::string("MUTX\x01\x00\x10\x00", 8));
    // The tool generated its textures in a process of its own. The bank here has to be generated
    // again from a reset engine before it can be compared with the pack.
    ResetEngineState();
    GenerateTextures();
    EXPECT_EQ(std::memcmp(pack.data() + 8, TextureBank, sizeof TextureBank), 0);
    EXPECT_EQ(PackTexel(pack, 1, 0), 0x00555555u);  // brick mortar at (0, 0)
}

TEST_F(MurvoPackTest, BuildTurnsLowAlphaIntoTheKeyAndNudgesOpaqueKeyTexels) {
    // The texels sit on both sides of the default threshold: alpha 0x7F becomes the key
    // 0x00FF00FF, while 0x80 keeps its colour. Texel 2 is opaque but has the key's colour, so its
    // green goes from 00 to 01 to stay visible. Texel 4 has that colour too, but its low alpha
    // makes it the key, which is why the warning counts 1 and not 2.
    WritePicture("sprite.png", 0xFF336699,
                 {{0, 0x7F102030}, {1, 0x80102030}, {2, 0xFFFF00FF}, {3, 0x00000000}, {4, 0x40FF00FF}});
    const ToolRun run = RunPack({"build", "sprite.png", "-o", "pack.bin"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("sprite.png: 1 opaque texels had the colour key's colour"), std::string::npos)
        << run.err;
    const std::string pack = ReadWholeFile("pack.bin");
    ASSERT_EQ(pack.size(), 8u + 65536u);
    EXPECT_EQ(pack.substr(0, 8), std::string("MUTX\x01\x00\x01\x00", 8));
    EXPECT_EQ(PackTexel(pack, 0, 0), 0x00FF00FFu);
    EXPECT_EQ(PackTexel(pack, 0, 1), 0x00102030u);
    EXPECT_EQ(PackTexel(pack, 0, 2), 0x00FF01FFu);
    EXPECT_EQ(PackTexel(pack, 0, 3), 0x00FF00FFu);
    EXPECT_EQ(PackTexel(pack, 0, 4), 0x00FF00FFu);
    EXPECT_EQ(PackTexel(pack, 0, 5), 0x00336699u);

    // With threshold 0 no alpha is low enough to become the key. Texel 3 turns into plain black,
    // and texel 4, now counted as opaque, is nudged as texel 2 was before.
    ASSERT_EQ(RunPack({"build", "sprite.png", "--alpha-threshold", "0", "-o", "opaque.bin"}).exitCode, 0);
    const std::string opaque = ReadWholeFile("opaque.bin");
    EXPECT_EQ(PackTexel(opaque, 0, 0), 0x00102030u);
    EXPECT_EQ(PackTexel(opaque, 0, 3), 0x00000000u);
    EXPECT_EQ(PackTexel(opaque, 0, 4), 0x00FF01FFu);
}

TEST_F(MurvoPackTest, PlaceholderKeepsTheGeneratedTextureOfItsSlot) {
    WritePicture("door.png", 0xFF0000FF);
    // Five dashes take slots 0 to 4, which puts the door in slot 5. The pack ends after the last
    // slot named, so it holds 6 slots and not 16.
    const ToolRun run = RunPack({"build", "-", "-", "-", "-", "-", "door.png", "-o", "pack.bin"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string pack = ReadWholeFile("pack.bin");
    ASSERT_EQ(pack.size(), 8u + 6u * 65536u);
    EXPECT_EQ(PackTexel(pack, 0, 0), 0u);                      // slot 0 is black
    // Indexes are y * 128 + x, so this is the texel at (2, 2).
    EXPECT_EQ(PackTexel(pack, 1, 2 * 128 + 2), 0x00852215u);   // brick
    EXPECT_EQ(PackTexel(pack, 3, 1 * 128 + 1), 0x00555565u);   // stone tile
    EXPECT_EQ(PackTexel(pack, 4, 10 * 128 + 14), 0x00A0B0C0u); // rivet rim
    EXPECT_EQ(PackTexel(pack, 5, 0), 0x000000FFu);
}

TEST_F(MurvoPackTest, CheckSoundsSaysWhatTheGameDoesWithEachSoundFile) {
    fs::create_directory("sounds");
    // The samples of both channels are interleaved: 9600 values make 4800 frames, which at 48000
    // Hz last the 0.100 s expected below. The mono file has 24000 frames at 24000 Hz, hence 1.000
    // s.
    const std::string stereo = WaveFileBytes(std::vector<int16_t>(2 * 4800, 100), 2, 48000);
    WriteWholeFile("sounds/door-open.wav", stereo);
    WriteWholeFile("sounds/Music.WAV", WaveFileBytes(std::vector<int16_t>(24000, 5), 1, 24000));
    WriteWholeFile("sounds/jump.wav", stereo);
    WriteWholeFile("sounds/notes.txt", "not a sound");
    const ToolRun good = RunPack({"check-sounds", "sounds"});
    EXPECT_EQ(good.exitCode, 0) << good.err;
    // The whole output is compared, which also fixes the order: capitals sort before small
    // letters, so Music.WAV comes first. Its name counts as a game sound in spite of the capitals.
    // jump.wav has valid data but no name the game uses, and notes.txt is not mentioned at all.
    EXPECT_EQ(good.out,
              "'sounds/Music.WAV': the game plays it: 1.000 s\n"
              "'sounds/door-open.wav': the game plays it: 0.100 s\n"
              "'sounds/jump.wav': not a sound the game plays; it is left alone\n");
    EXPECT_EQ(good.err, "");

    // Thirty bytes end inside the format chunk, which in a plain WAV file runs to byte 36. The
    // name has to be one the game plays, or the file would be left alone and the exit code would
    // stay 0.
    std::string cut = stereo.substr(0, 30);
    WriteWholeFile("sounds/bump.wav", cut);
    const ToolRun bad = RunPack({"check-sounds", "sounds"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, "murvo-pack: 'sounds/bump.wav': offset 30: not 8 or 16 bit PCM, 1 "
                             "or 2 channels, 1000 to 192000 Hz; the game plays its generated "
                             "sound\n");
    EXPECT_EQ(RunPack({"check-sounds", "no-such-folder"}).exitCode, 1);
}

TEST_F(MurvoPackTest, CheckSoundsReadsOggVorbisFilesToo) {
    fs::create_directory("sounds");
    // Both names get the same data, so the different answers for them come from the name alone:
    // music is streamed, the key sound is played as a whole.
    fs::copy_file(std::string(MURVO_TEST_DATA_DIR) + "/sounds/tone.ogg", "sounds/key.ogg");
    fs::copy_file(std::string(MURVO_TEST_DATA_DIR) + "/sounds/tone.ogg", "sounds/music.ogg");
    WriteWholeFile("sounds/exit.ogg", "OggS, but no Vorbis");
    const ToolRun run = RunPack({"check-sounds", "sounds"});
    // One bad file makes the exit code 1, yet the good ones are still reported on standard output.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "'sounds/key.ogg': the game plays it: 0.250 s\n"
                       "'sounds/music.ogg': the game streams it\n");
    EXPECT_EQ(run.err, "murvo-pack: 'sounds/exit.ogg': no Ogg Vorbis headers the game can read "
                       "(within 256 KiB, in 512 KiB of memory); the game plays its generated "
                       "sound\n");
}

TEST_F(MurvoPackTest, CheckSaysWhatTheGameDoesWithAPack) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int exitCode;
        const char* line;  // on stdout for exit 0, else on stderr after "murvo-pack: "
    };
    std::vector<uint8_t> keyed = TexturePackBytes(1, 0);
    // Two texels, low byte first: 0x00FF00FF is the key, and 0xFFFF00FF differs from it only in
    // the top byte. The second is not counted as transparent but as a texel with a non-zero top
    // byte, so each count in the report is 1.
    keyed.insert(keyed.end(), {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF});
    keyed.resize(8 + 65536, 0);
    // Offsets in the messages count from the start of the file. In "cut short" slot 0 is whole and
    // slot 1 has 100 bytes: the file ends at 8 + 65536 + 100 = 65644, and 100 / 4 gives the 25
    // usable texels. The header cases differ from a valid pack in one field each, so the offset
    // shows which field was refused: 0 magic, 4 version, 6 count.
    const Case cases[] = {
        {"whole", BlackPack(3, 3 * 65536), 0,
         "p.bin: the game replaces slots 0-2; slots 3-15 keep their generated textures\n"},
        {"sixteen of twenty", BlackPack(20, 16 * 65536), 0,
         "p.bin: the game replaces slots 0-15 (the header announces 20 slots; only 16 are read)\n"},
        {"key texels", keyed, 0,
         "p.bin: the game replaces slot 0; slots 1-15 keep their generated textures\n"
         "slot 0: 1 transparent texels (colour key), 1 with a non-zero top byte\n"},
        {"cut short", TexturePackBytes(2, 65536 + 100), 1,
         "p.bin: offset 65644: the file ends before the last slot it announces: slot 1 stops at "
         "byte 100 of its 65536 (the header announces 2 slots); the game uses slot 0 and the first "
         "25 texels of slot 1, the rest keep their generated textures\n"},
        {"no texels", TexturePackBytes(1, 0), 1,
         "p.bin: offset 8: the file ends before the last slot it announces: slot 0 stops at byte "
         "0 of its 65536 (the header announces 1 slots); the game uses the first 0 texels of slot "
         "0, the rest keep their generated textures\n"},
        {"seven bytes", {'M', 'U', 'T', 'X', 1, 0, 1}, 1,
         "p.bin: offset 7: the file ends inside the 8-byte header; the game keeps its generated "
         "textures\n"},
        {"magic", TexturePackBytes(1, 65536, 1, "MUTx"), 1,
         "p.bin: offset 0: the magic is not \"MUTX\" (it is \"MUTx\"); the game keeps its "
         "generated textures\n"},
        {"version", TexturePackBytes(1, 65536, 2), 1,
         "p.bin: offset 4: the version is not 1 (it is 2); the game keeps its generated "
         "textures\n"},
        {"count 0", TexturePackBytes(0, 65536), 1,
         "p.bin: offset 6: the header announces no texture slots; the game keeps its generated "
         "textures\n"},
    };
    for (const Case& c : cases) {
        dir_.WriteFile("p.bin", c.bytes);
        const ToolRun run = RunPack({"check", "p.bin"});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        // A verdict goes to exactly one of the two streams, so the other has to be empty.
        if (c.exitCode == 0) {
            EXPECT_EQ(run.out, c.line) << c.name;
            EXPECT_EQ(run.err, "") << c.name;
        } else {
            EXPECT_EQ(run.err, std::string("murvo-pack: ") + c.line) << c.name;
            EXPECT_EQ(run.out, "") << c.name;
        }
    }
}

TEST_F(MurvoPackTest, ExtractWritesOnePictureOfEachPackSlotWithTheKeyTransparent) {
    // Texel 5 is fully transparent and its neighbour 4 is opaque. The build drops alpha from both,
    // so extract has to work it out again: the key gets alpha 0 and keeps its colour, any other
    // texel gets 0xFF.
    WritePicture("a.png", 0xFF112233, {{5, 0x00000000}});
    ASSERT_EQ(RunPack({"build", "a.png", "-", "-o", "pack.bin"}).exitCode, 0);
    const ToolRun run = RunPack({"extract", "pack.bin", "out"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file("out/slot00.png"));
    EXPECT_TRUE(fs::is_regular_file("out/slot01.png"));
    EXPECT_FALSE(fs::exists("out/slot02.png"));
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(DecodePng(ReadWholeFile("out/slot00.png"), image, error)) << error;
    EXPECT_EQ(image.pixels[4], 0xFF112233u);
    EXPECT_EQ(image.pixels[5], 0x00FF00FFu);
}

TEST_F(MurvoPackTest, AFailedExtractLeavesTheFolderAsItWas) {
    // A folder in the place of slot 5's picture makes the extract fail although slots 0 to 4 could
    // be written. The user's files at slots 0 and 4 show that nothing was overwritten, and the
    // missing slots 1 to 3 show that no new picture was left behind.
    fs::create_directories("out/slot05.png");
    for (const char* mine : {"out/slot00.png", "out/slot04.png", "out/notes.txt"}) {
        WriteWholeFile(mine, "the user's own");
    }
    const ToolRun run = RunPack({"extract", "--generated", "out"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "murvo-pack: out/slot05.png: is a folder\n");
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator("out")) {
        left.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"notes.txt", "slot00.png", "slot04.png", "slot05.png"}));
    EXPECT_EQ(ReadWholeFile("out/slot00.png"), "the user's own");
    EXPECT_EQ(ReadWholeFile("out/slot04.png"), "the user's own");
}

TEST_F(MurvoPackTest, OutputsGoThroughLinksToTheirTargetsAndDashToStandardOutput) {
    WritePicture("a.png", 0xFF112233);
    ASSERT_EQ(RunPack({"build", "a.png", "-o", "pack.bin"}).exitCode, 0);
    const std::string pack = ReadWholeFile("pack.bin");
    WriteWholeFile("victim.txt", "keep me");
    // This link occupies a name beside the output. If the tool wrote through it on the way to
    // linked.bin, victim.txt would lose its text.
    fs::create_symlink("victim.txt", "linked.bin.tmp-murvo");
    // real.bin does not exist yet, so the build has to create the target of the link. Renaming a
    // finished file over linked.bin would replace the link itself, which the is_symlink check
    // would notice.
    fs::create_symlink("real.bin", "linked.bin");
    ASSERT_EQ(RunPack({"build", "a.png", "-o", "linked.bin"}).exitCode, 0);
    EXPECT_TRUE(fs::is_symlink("linked.bin"));
    EXPECT_EQ(ReadWholeFile("real.bin"), pack);
    EXPECT_EQ(ReadWholeFile("victim.txt"), "keep me");
    const ToolRun toStdout = RunPack({"build", "a.png", "-o", "-"});
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, pack);
    EXPECT_FALSE(fs::exists("-"));
    // On Linux every write to /dev/full fails for lack of space, which gives a write error without
    // filling a disk. The device must also still be a device afterwards, not replaced by a regular
    // file.
    const ToolRun full = RunPack({"build", "a.png", "-o", "/dev/full"});
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err, "murvo-pack: /dev/full: cannot write: No space left on device\n");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(MurvoPackTest, SheetShowsEverySlotBelowItsNumber) {
    const ToolRun run = RunPack({"sheet", "--generated", "-o", "sheet.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    RgbaImage sheet;
    std::string error;
    ASSERT_TRUE(DecodePng(ReadWholeFile("sheet.png"), sheet, error)) << error;
    // Four columns of 128 texels with 16 between and around them: 16 + 4 * 144 = 592. The first
    // row of pictures starts at y 38 and the rows are 166 apart, so the fourth ends at 38 + 3 *
    // 166 + 128 = 664, with 16 left below.
    ASSERT_EQ(sheet.width, 592);
    ASSERT_EQ(sheet.height, 680);
    // Slot 1's texel (0, 0) sits at (160, 38); slot 5's knob centre (100, 64) at (404, 290).
    EXPECT_EQ(sheet.pixels[38 * 592 + 160], 0xFF555555u);
    // Slot 5 is in column 1 of row 1, so its corner is at x 16 + 144 = 160 and y 38 + 166 = 204.
    // The texel looked at is 100 to the right of that and 64 down.
    EXPECT_EQ(sheet.pixels[(204 + 64) * 592 + 16 + 144 + 100], 0xFFFFD000u);

    // Alpha 0 everywhere turns the whole of slot 0 into the key.
    WritePicture("hole.png", 0x00000000);
    ASSERT_EQ(RunPack({"build", "hole.png", "-o", "pack.bin"}).exitCode, 0);
    ASSERT_EQ(RunPack({"sheet", "pack.bin", "-o", "sheet.png"}).exitCode, 0);
    ASSERT_TRUE(DecodePng(ReadWholeFile("sheet.png"), sheet, error)) << error;
    // The colour key of slot 0 shows as a checkerboard of 8 x 8 squares.
    EXPECT_EQ(sheet.pixels[38 * 592 + 16], 0xFFC0C0C0u);
    // Eight pixels to the right of the last check the next square begins, so the grey changes.
    EXPECT_EQ(sheet.pixels[38 * 592 + 24], 0xFF808080u);
}

TEST_F(MurvoPackTest, BadInputFailsWithOneLineNamingTheFileAndLeavesNothing) {
    WritePicture("small.png", 0xFF000000, {}, 64);
    WriteWholeFile("text.png", "not a picture");
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Each case names out.bin as its output, even where that would be a folder, so one check after
    // the run covers them all. args[1] labels the failures, so a case needs at least two
    // arguments. text.png is longer than the 8-byte header, so as a pack it is refused for its
    // magic and not for its length.
    const Case cases[] = {
        {{"build", "small.png", "-o", "out.bin"}, "murvo-pack: small.png: 64 x 64 pixels; a texture is 128 x 128\n"},
        {{"build", "-", "missing.png", "-o", "out.bin"}, "murvo-pack: missing.png: no such file\n"},
        {{"build", "text.png", "-o", "out.bin"}, "murvo-pack: text.png: not a PNG file\n"},
        {{"build", ".", "-o", "out.bin"}, "murvo-pack: .: not a regular file\n"},
        {{"extract", "missing.bin", "out.bin"}, "murvo-pack: missing.bin: no such file\n"},
        {{"sheet", "text.png", "-o", "out.bin"},
         "murvo-pack: text.png: offset 0: the magic is not \"MUTX\" (it is \"not \"); the game "
         "keeps its generated textures\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunPack(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args[1];
        EXPECT_EQ(run.err, c.error);
        EXPECT_FALSE(fs::exists("out.bin")) << c.args[1];
    }
    // Only the two inputs may remain, which also catches a temporary file left under any other
    // name.
    const std::vector<std::string> left = {"small.png", "text.png"};
    std::vector<std::string> present;
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
        present.push_back(entry.path().filename().string());
    }
    std::sort(present.begin(), present.end());
    EXPECT_EQ(present, left);
}

TEST_F(MurvoPackTest, BadArgumentsExitWithTwoAndWriteNothing) {
    WritePicture("a.png", 0xFF000000);
    // Wrong usage exits with 2, unlike bad input, which exits with 1. The long case has 17
    // pictures, one more than there are slots, and 256 is one above the largest alpha. a.png is a
    // valid picture, so the refusals of the build cases come from the arguments and not from the
    // file.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"shrink"},
        {"build", "-o", "out.bin"},
        {"build", "a.png"},
        {"build", "a.png", "--alpha-threshold", "256", "-o", "out.bin"},
        {"build", "a.png", "--alpha-threshold", "x", "-o", "out.bin"},
        {"build", "a.png", "a.png", "a.png", "a.png", "a.png", "a.png", "a.png", "a.png", "a.png",
         "a.png", "a.png", "a.png", "a.png", "a.png", "a.png", "a.png", "a.png", "-o", "out.bin"},
        {"extract", "out.bin"},
        {"extract", "--generated", "a.png", "out.bin"},
        {"sheet", "-o", "out.bin"},
        {"sheet", "--generated", "a.png", "-o", "out.bin"},
        {"check"},
    };
    for (const std::vector<std::string>& args : cases) {
        const ToolRun run = RunPack(args);
        // The empty case has no args[0] or back() to read, so it gets a name of its own.
        const std::string name = args.empty() ? "(none)" : args[0] + " ... " + args.back();
        EXPECT_EQ(run.exitCode, 2) << name;
        EXPECT_EQ(run.err.rfind("murvo-pack: ", 0), 0u) << name << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << name << ": " << run.err;
        EXPECT_FALSE(fs::exists("out.bin")) << name;
    }
}

TEST_F(MurvoPackTest, HelpAndVersionSucceed) {
    for (const char* command : {"build", "extract", "check", "sheet"}) {
        const ToolRun run = RunPack({command, "--help"});
        EXPECT_EQ(run.exitCode, 0) << command;
        EXPECT_NE(run.out.find("Usage"), std::string::npos) << command;
    }
    const ToolRun version = RunPack({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("murvo-pack ", 0), 0u) << version.out;
}

// A game folder the loaders take: a level, a pack and a sound.
void WriteGameFolder(const ScratchDir& dir, const std::string& folder) {
    dir.WriteFile(folder + "/assets/map.dat", MapFileBytes(ValidMapHeader()));
    dir.WriteFile(folder + "/assets/textures/texturepack.bin", TexturePackBytes(1, kTextureSlotBytes));
    // Four bytes are no playable sound, but they are enough for the game and web commands to
    // accept the folder.
    dir.WriteFile(folder + "/assets/sounds/door.wav", {'R', 'I', 'F', 'F'});
}

TEST_F(MurvoPackTest, AGameFileHoldsTheAssetsAndTheSameFolderGivesTheSameBytes) {
    WriteGameFolder(dir_, "game");
    const ToolRun run = RunPack({"game", "game", "-o", "game.zip"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string zip = ReadWholeFile("game.zip");
    GameFileContents contents;
    std::string error;
    // The archive is read back with ReadGameFile, so the test shows that the reader takes what the
    // tool writes. Entry names are relative to the game folder, which is why "game/" is put in
    // front to find the source file.
    ASSERT_TRUE(ReadGameFile(reinterpret_cast<const uint8_t*>(zip.data()), zip.size(), contents, error))
        << error;
    std::vector<std::string> names;
    for (const GameFileEntry& entry : contents.entries) {
        names.push_back(entry.name);
        EXPECT_EQ(std::string(entry.bytes.begin(), entry.bytes.end()), ReadWholeFile("game/" + entry.name));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"assets/map.dat", "assets/sounds/door.wav",
                                               "assets/textures/texturepack.bin"}));
    // A zip entry has a field for the time of its file. Moving the level's time by 50 hours would
    // change the archive if that time were copied into it, so equal bytes show that it is not.
    fs::last_write_time("game/assets/map.dat", fs::file_time_type::clock::now() - std::chrono::hours(50));
    ASSERT_EQ(RunPack({"game", "game", "-o", "again.zip"}).exitCode, 0);
    EXPECT_EQ(ReadWholeFile("again.zip"), zip);
}

TEST_F(MurvoPackTest, AGameFolderTheLoadersRefuseWritesNothing) {
    struct Case {
        const char* what;
        // A plain function pointer: the lambdas below capture nothing and get the scratch
        // directory as their argument.
        void (*spoil)(const ScratchDir&);
        const char* line;
    };
    // Each case spoils one thing in a folder that is otherwise accepted. Where a file is cut short
    // the offset is its length: 2 for the two-byte level, 0 for the empty one, 8 + 10 = 18 for the
    // pack. Opening a fifo to read can block until a writer comes, so the tool has to refuse it by
    // its type.
    const Case cases[] = {
        {"no assets", [](const ScratchDir&) { fs::remove_all("game/assets"); },
         "murvo-pack: 'game': no assets folder to make a game file of"},
        {"no level", [](const ScratchDir&) { fs::remove("game/assets/map.dat"); },
         "murvo-pack: game/assets/map.dat: missing: a game file starts with its level"},
        {"bad level", [](const ScratchDir& dir) { dir.WriteFile("game/assets/map.dat", {'M', 'R'}); },
         "murvo-pack: game/assets/map.dat: rejected at offset 2: "},
        {"bad next level", [](const ScratchDir& dir) { dir.WriteFile("game/assets/two.dat", {}); },
         "murvo-pack: game/assets/two.dat: rejected at offset 0: "},
        {"bad pack", [](const ScratchDir& dir) {
             dir.WriteFile("game/assets/textures/texturepack.bin", TexturePackBytes(1, 10));
         },
         "murvo-pack: game/assets/textures/texturepack.bin: offset 18: "},
        {"bad sound", [](const ScratchDir& dir) { dir.WriteFile("game/assets/sounds/Bump.wav", {'R', 'I'}); },
         "murvo-pack: game/assets/sounds/Bump.wav: offset "},
        {"fifo", [](const ScratchDir&) { ASSERT_EQ(mkfifo("game/assets/pipe", 0644), 0); },
         "murvo-pack: 'game/assets/pipe': not a regular file"},
    };
    for (const Case& c : cases) {
        // The folder is made anew for each case, so that damage from the case before does not
        // decide the result.
        fs::remove_all("game");
        WriteGameFolder(dir_, "game");
        c.spoil(dir_);
        const ToolRun run = RunPack({"game", "game", "-o", "game.zip"});
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_EQ(run.err.rfind(c.line, 0), 0u) << c.what << ": " << run.err;
        // The first newline has to be the last character, so the message is one line. Only its
        // beginning is compared above.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.what << ": " << run.err;
        EXPECT_FALSE(fs::exists("game.zip")) << c.what;
    }
}

// The page's modules come in through an import map, the engine and the game's files beside them,
// and nothing is left for the page to fetch.
TEST_F(MurvoPackTest, AOneFilePageHoldsThePagesModulesTheEngineAndTheGame) {
    WriteGameFolder(dir_, "game");
    // The name is chosen to break a page that copies it as it is: a literal </script> would end
    // the element early. Because of the slash it is really a file "script>.wav" in a folder "it's
    // <". In the page the angle brackets must appear as &lt; and &gt;.
    dir_.WriteFile("game/assets/sounds/it's </script>.wav", {'x'});
    const std::string page = MURVO_TEST_DATA_DIR "/web_page";
    ToolRun run = RunPack({"web", "game", "-o", "game.html", "--page", page});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string html = ReadWholeFile("game.html");
    // Any of these left in the page would make the browser fetch another file. "'./" covers every
    // relative import in single quotes.
    for (const char* gone : {"'./", "src=\"murvo3d.js\"", "rel=\"preload\"", "rel=\"modulepreload\"",
                             "href=\"favicon.svg\""}) {
        EXPECT_EQ(html.find(gone), std::string::npos) << gone;
    }
    // The imports must use the same names as the import map, or the browser could not find the
    // modules. The second import is spread over two lines, so it shows that the rewriting is not
    // limited to imports on one line.
    for (const char* present : {
             "<script src=\"data:text/javascript;base64,",
             "<script type=\"importmap\">{\"imports\":{\"murvo-page/first.js\":\"data:text/javascript;base64,",
             "\"murvo-page/second.js\":\"data:text/javascript;base64,",
             "import { first } from 'murvo-page/first.js';",
             "  second as other,\n} from 'murvo-page/second.js';",
             "data-path=\"assets/sounds/door.wav\">UklGRg==</script>",
             "data-path=\"assets/sounds/it's &lt;/script&gt;.wav\">eA==</script>",
             "data-path=\"murvo3d.wasm\">AGFzbQEAAAA=</script>"}) {
        EXPECT_NE(html.find(present), std::string::npos) << present;
    }

    // The same game from its game file, and the zip for game sites that holds the page.
    ASSERT_EQ(RunPack({"game", "game", "-o", "game.zip"}).exitCode, 0);
    // Two things change at once: the game comes from its game file and the output is a zip. As the
    // page inside must equal `html`, both kinds of input have to give the same bytes.
    run = RunPack({"web", "game.zip", "-o", "site.zip", "--page", page});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string site = ReadWholeFile("site.zip");
    GameFileContents contents;
    std::string error;
    ASSERT_TRUE(ReadGameFile(reinterpret_cast<const uint8_t*>(site.data()), site.size(), contents, error))
        << error;
    ASSERT_EQ(contents.entries.size(), 1u);
    EXPECT_EQ(contents.entries[0].name, "index.html");
    EXPECT_EQ(std::string(contents.entries[0].bytes.begin(), contents.entries[0].bytes.end()), html);

    // Without the page's index.html the run must fail before any output appears.
    run = RunPack({"web", "game", "-o", "none.html", "--page", "nowhere"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "murvo-pack: 'nowhere/index.html': no such file\n");
    EXPECT_FALSE(fs::exists("none.html"));
}
