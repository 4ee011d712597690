// demo_header_test.cpp -- a demo's header lines: written, read back, compared field by field
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "player/demo_file.h"
#include "player/demo_header.h"

namespace {

// Checks the comment lines at the top of a demo that name the program, level, pack and settings it
// was recorded with. DescribeLoadedGame fills a record from the loaded assets and settings,
// FormatDemoHeader turns it into text, ParseDemoHeader reads such text back, and
// DemoHeaderMismatches gives one bit for each field that differs. The helpers wrap the first three
// steps, so a test can compare a record that went through text with one freshly described. The
// tests share only constants.
constexpr AssetIdentityRecord kFromFiles{0x1474b9cdu, 0x0000f181u, 1, 1};

// The defaults describe one and the same game, so a test passes only what it varies. The start
// level is left at its default, which adds no ", level N" to the level line.
DemoHeaderRecord Describe(const AssetIdentityRecord& assets = kFromFiles,
                          const GameSettingsRecord& settings = kDefaultGameSettings,
                          const char* program = "murvo3d 1.1.0") {
    DemoHeaderRecord header;
    DescribeLoadedGame(program, assets, settings, header);
    return header;
}

// The returned length sets the string's size, so no terminator is needed and a wrong length shows
// up in the comparison.
std::string Format(const DemoHeaderRecord& header) {
    char text[kDemoHeaderTextCapacity];
    return std::string(text, FormatDemoHeader(header, text));
}

// The record is handed over without an initialiser here, so the tests for absent fields rely on
// ParseDemoHeader setting every present flag itself, even for empty text.
DemoHeaderRecord Parse(const std::string& text) {
    DemoHeaderRecord header;
    ParseDemoHeader(text.data(), text.size(), header);
    return header;
}

}  // namespace

TEST(DemoHeaderTest, WritesOneLinePerFieldInTheFormatTheDemosCarry) {
    EXPECT_EQ(Format(Describe()),
              "# program: murvo3d 1.1.0\n"
              "# level: crc32 1474b9cd\n"
              "# pack: crc32 0000f181\n"
              "# settings: keys=W+Up,S+Down,A,D,Left,Right,E+Space,Shift,M,Esc always-run=0 "
              "mouse.turn=1 mouse.invert=0 mouse.sensitivity=16.00 gamepad.enabled=1 "
              "gamepad.deadzone=8000 gamepad.turn-speed=6\n");
    // The program line takes 11 + 13 + 1 = 25 characters, which are skipped; the next 38 are the
    // level line (18), the pack line (17) and the first three of the settings line, so nothing can
    // stand between them.
    EXPECT_EQ(Format(Describe(AssetIdentityRecord{0, 0, 0, 0})).substr(25, 38),
              "# level: built-in\n# pack: built-in\n# s");
}

// A game started further along its chain names the level it started at after map.dat's CRC.
TEST(DemoHeaderTest, TheLevelLineNamesAStartPastTheFirstLevel) {
    DemoHeaderRecord header;
    DescribeLoadedGame("murvo3d 1.1.0", kFromFiles, kDefaultGameSettings, header, 3);
    EXPECT_STREQ(header.values[kDemoHeaderLevel], "crc32 1474b9cd, level 3");
    DescribeLoadedGame("murvo3d 1.1.0", AssetIdentityRecord{0, 0, 0, 0}, kDefaultGameSettings, header, 2);
    EXPECT_STREQ(header.values[kDemoHeaderLevel], "built-in, level 2");
}

// The timer changes the picture, so a demo names it; only when on, as demos made without it did.
TEST(DemoHeaderTest, TheHudTimerIsNamedOnlyWhenOn) {
    GameSettingsRecord settings = kDefaultGameSettings;
    settings.hudTimer = 1;
    // Copied into a string because the record Describe returns is gone at the end of this
    // statement.
    const std::string on = Describe(kFromFiles, settings).values[kDemoHeaderSettings];
    EXPECT_NE(on.find(" hud.timer=1"), std::string::npos) << on;
    EXPECT_EQ(std::string(Describe().values[kDemoHeaderSettings]).find("hud"), std::string::npos);
}

TEST(DemoHeaderTest, ReadsBackWhatItWroteBeforeTheFrames) {
    GameSettingsRecord settings = kDefaultGameSettings;
    settings.keys[kActionUse][1] = 0x7F;  // a key without a name is written as its code
    settings.alwaysRun = 1;
    // Sensitivity is held in hundredths: 5 is written as 0.05.
    settings.mouseSensitivity = 5;
    const DemoHeaderRecord written = Describe(kFromFiles, settings);
    // The second level line comes after the frame "W", where the header has ended, so it must not
    // replace the level read before it.
    const std::string demo = std::string(kDemoHeader) + Format(written) + "W\n# level: other\nM\n";
    const DemoHeaderRecord read = Parse(demo);
    for (int32_t field = 0; field < kDemoHeaderFieldCount; ++field) {
        EXPECT_EQ(read.present[field], 1) << kDemoHeaderFieldNames[field];
        EXPECT_STREQ(read.values[field], written.values[field]);
    }
    EXPECT_NE(std::strstr(read.values[kDemoHeaderSettings], "E+127,"), nullptr);
    EXPECT_NE(std::strstr(read.values[kDemoHeaderSettings], "mouse.sensitivity=0.05"), nullptr);
    EXPECT_EQ(DemoHeaderMismatches(read, Describe(kFromFiles, settings)), 0u);
}

TEST(DemoHeaderTest, ADemoWithoutHeaderLinesHoldsNoFieldAndMatchesAnything) {
    // In the third demo the blank line is already a frame with no keys, so the level line after it
    // is an ordinary comment. The fourth shows that kDemoHeader itself is not taken for a field.
    for (const std::string& demo : {std::string(), std::string("W\nW Right\n"),
                                   std::string("# a walk\n\n# level: crc32 00000000\n"),
                                   std::string(kDemoHeader) + "M\n"}) {
        const DemoHeaderRecord read = Parse(demo);
        for (int32_t field = 0; field < kDemoHeaderFieldCount; ++field) {
            EXPECT_EQ(read.present[field], 0) << demo;
        }
        EXPECT_EQ(DemoHeaderMismatches(read, Describe()), 0u) << demo;
    }
}

TEST(DemoHeaderTest, EachFieldThatDiffersIsOneMismatch) {
    GameSettingsRecord rebound = kDefaultGameSettings;
    rebound.keys[kActionForward][0] = 'I';
    GameSettingsRecord turning = kDefaultGameSettings;
    turning.gamepadTurnSpeed = 7;
    // Captions draw a note over the frame for each sound heard; the volumes change no frame.
    GameSettingsRecord captioned = kDefaultGameSettings;
    captioned.soundCaptions = 1;
    GameSettingsRecord quiet = kDefaultGameSettings;
    quiet.soundVolume = 0;
    quiet.keys[kActionMute][0] = kNoKey;
    struct Case {
        const char* what;
        DemoHeaderRecord loaded;
        uint32_t mismatches;
    };
    // The asset records hold the level's CRC, the pack's CRC, then a flag for each that says
    // whether it came from a file; with the flag at 0 the line reads "built-in".
    const Case cases[] = {
        {"the same", Describe(), 0u},
        {"another version", Describe(kFromFiles, kDefaultGameSettings, "murvo3d 9.9.9"),
         1u << kDemoHeaderProgram},
        {"another level", Describe({1, 0x0000f181u, 1, 1}), 1u << kDemoHeaderLevel},
        {"the built-in level", Describe({0, 0x0000f181u, 0, 1}), 1u << kDemoHeaderLevel},
        {"another pack", Describe({0x1474b9cdu, 2, 1, 1}), 1u << kDemoHeaderPack},
        {"other bindings", Describe(kFromFiles, rebound), 1u << kDemoHeaderSettings},
        {"another turn speed", Describe(kFromFiles, turning), 1u << kDemoHeaderSettings},
        {"captions on", Describe(kFromFiles, captioned), 1u << kDemoHeaderSettings},
        {"silent, without a mute key", Describe(kFromFiles, quiet), 0u},
        {"all built-in", Describe({0, 0, 0, 0}),
         (1u << kDemoHeaderLevel) | (1u << kDemoHeaderPack)},
    };
    // The recorded side goes through text and back, as it would from a real demo, so a value that
    // changed on the way would already fail the first case.
    const DemoHeaderRecord recorded = Parse(Format(Describe()));
    for (const Case& c : cases) {
        EXPECT_EQ(DemoHeaderMismatches(recorded, c.loaded), c.mismatches) << c.what;
    }
}

TEST(DemoHeaderTest, OnlyTheFieldsADemoNamesAreCompared) {
    const DemoHeaderRecord recorded = Parse("# pack: built-in\n");
    EXPECT_EQ(DemoHeaderMismatches(recorded, Describe()), 1u << kDemoHeaderPack);
    // The level CRC of 5 differs from every other record here, but the demo names no level, so
    // only the equal pack line counts.
    EXPECT_EQ(DemoHeaderMismatches(recorded, Describe({5, 0, 1, 0})), 0u);
}

TEST(DemoHeaderTest, ValuesAreReadSafely) {
    const std::string longValue(2 * kDemoHeaderValueCapacity, 'x');
    const DemoHeaderRecord read = Parse("#level:  crc32\x1b[2J  \r\n# program: " + longValue +
                                        "\n# level: second\n");
    // The missing blank after the # is accepted, the blanks around the value and the carriage
    // return are dropped, and the escape byte becomes a question mark. The later level line is
    // ignored: the first one holds.
    EXPECT_STREQ(read.values[kDemoHeaderLevel], "crc32?[2J");
    // The value is twice the capacity, so it is cut to leave room for the terminator.
    EXPECT_EQ(std::strlen(read.values[kDemoHeaderProgram]), kDemoHeaderValueCapacity - 1);
}

// A field is its name and a colon: a longer word that starts with a name is no field.
TEST(DemoHeaderTest, AFieldNameCountsOnlyWithItsColon) {
    const struct {
        const char* text;
        const char* level;  // null: no level field
    } cases[] = {
        {"# level: built-in\n", "built-in"},
        {"# levels: built-in\n", nullptr},
        {"# levelX built-in\n", nullptr},
        {"# level built-in\n", nullptr},
        {"# level\n", nullptr},
    };
    // "levelX" has another character just where the colon belongs, and "# level" ends there, so
    // neither a match on the name alone nor on its length is enough.
    for (const auto& c : cases) {
        const DemoHeaderRecord read = Parse(c.text);
        EXPECT_EQ(read.present[kDemoHeaderLevel], c.level != nullptr ? 1 : 0) << c.text;
        if (c.level != nullptr) {
            EXPECT_STREQ(read.values[kDemoHeaderLevel], c.level) << c.text;
        }
    }
}
