// settings_options_test.cpp -- settings from the command line and config files, checked, printed back
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/winapi.h"
#include "player/settings.h"
#include "player/settings_text.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Feeds argument lists and ini files to the game's command-line parser and checks the outcome, the
// message text and the settings record that come back. Parse puts the program name in front, so a
// test lists just the arguments after it. WriteText lays down the file before the call, since the
// parser reads it during that call. The fixture points the user's config variable into a scratch
// directory and puts the old value back afterwards, so a test without --config sees no file unless
// it wrote one at UserConfig(). Whole records are compared with SameSettings, mostly against a
// changed copy of kDefaultGameSettings.
CommandLineResult Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "murvo3d");
    // The pointers are collected after the insert, because growing the vector can move its
    // strings. They stay valid through the parser call, as args is this function's own copy and no
    // longer changes.
    std::vector<const char*> argv;
    // The loop has to bind by reference: c_str() of a loop copy would dangle as soon as the next
    // round began.
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    return ParseGameCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Replaces the file if it exists. Binary mode keeps \n and \r\n as the test wrote them on every
// platform, and the temporary stream is closed at the end of its statement, so the parser finds
// the full text on disk.
void WriteText(const fs::path& path, const std::string& text) {
    // A bare name such as "given.ini" has an empty parent path and no folder to make. The path
    // from UserConfig() does need its folders made first.
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path());
    }
    std::ofstream(path, std::ios::binary) << text;
}

// Compares the raw bytes, so a field that changed unexpectedly fails the test as well as one that
// was set wrongly. Padding bytes, if the record has them, count too.
bool SameSettings(const GameSettingsRecord& a, const GameSettingsRecord& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The variable that names the user's config folder.
#ifdef _WIN32
constexpr const char kConfigVariable[] = "APPDATA";
void SetVariable(const char* name, const std::string& value) {
    _putenv_s(name, value.c_str());
}
void RemoveVariable(const char* name) {
    // On Windows an empty value removes the variable from the environment, so there SetVariable
    // with an empty string does the same as this.
    _putenv_s(name, "");
}
#else
constexpr const char kConfigVariable[] = "XDG_CONFIG_HOME";
void SetVariable(const char* name, const std::string& value) {
    // The final 1 lets setenv overwrite a value that is already there.
    setenv(name, value.c_str(), 1);
}
void RemoveVariable(const char* name) {
    unsetenv(name);
}
#endif

// The user's config folder is the scratch directory's "config", so no real one is read.
class SettingsOptionsTest : public ::testing::Test {
protected:
    // Saves the old value before replacing it. The text is copied into a string because the
    // pointer from getenv may stop being valid once the environment changes.
    void SetUp() override {
        const char* old = std::getenv(kConfigVariable);
        // Kept apart from the text, so that a variable that was set but empty can be told from one
        // that was not set at all.
        hadConfigHome_ = old != nullptr;
        oldConfigHome_ = old != nullptr ? old : "";
        SetVariable(kConfigVariable, (dir_.path() / "config").string());
    }
    // Restores the environment for the tests that follow in the same process. A variable that did
    // not exist before is removed, not left behind as an empty one.
    void TearDown() override {
        if (hadConfigHome_) {
            SetVariable(kConfigVariable, oldConfigHome_);
        } else {
            RemoveVariable(kConfigVariable);
        }
    }
    // Gives the path without creating anything. A test that wants a user config passes it to
    // WriteText, which makes the folders.
    fs::path UserConfig() const { return dir_.path() / "config" / "murvo3d" / "murvo3d.ini"; }
    ScratchDir dir_;
    bool hadConfigHome_ = false;
    std::string oldConfigHome_;
};

}  // namespace

// No file exists at UserConfig() here, so this also shows that a missing user config is no error,
// unlike a missing file named with --config.
TEST_F(SettingsOptionsTest, WithoutArgumentsOrFileTheDefaultsHold) {
    const CommandLineResult result = Parse({});
    ASSERT_EQ(result.outcome, CommandLineOutcome::kRun) << result.text;
    EXPECT_TRUE(SameSettings(result.options.settings, kDefaultGameSettings));
}

TEST_F(SettingsOptionsTest, OptionsAndFileLinesSetTheSameRecord) {
    // A setting in a section has the option's name split at the dot: turn under [mouse] is
    // --mouse.turn. The setting always-run has no section, so it must stand before the first one.
    // Comment lines, blank lines and lower-case key names are mixed in on purpose.
    const std::string file =
        "; a comment\n# another\nalways-run = true\n\n[keys]\nforward = I Up\nuse =\n"
        "minimap = tab keypad5\nexit = q\n[mouse]\nturn = false\nsensitivity = 2.5\n"
        "invert = yes\n[gamepad]\nenabled = off\ndeadzone = 100\nturn-speed = 9\n";
    WriteText("given.ini", file);
    const CommandLineResult fromFile = Parse({"--config", "given.ini"});
    // A bare switch means true, and =false turns it off. The empty argument after --keys.use
    // matches the empty value in the file.
    const CommandLineResult fromOptions =
        Parse({"--always-run", "--keys.forward", "I Up", "--keys.use", "", "--keys.minimap",
               "Tab Keypad5", "--keys.exit", "Q", "--mouse.turn=false",
               "--mouse.sensitivity", "2.5", "--mouse.invert", "--gamepad.enabled=false",
               "--gamepad.deadzone", "100", "--gamepad.turn-speed", "9"});
    ASSERT_EQ(fromFile.outcome, CommandLineOutcome::kRun) << fromFile.text;
    ASSERT_EQ(fromOptions.outcome, CommandLineOutcome::kRun) << fromOptions.text;
    // Starts from the defaults, so that settings which were not given must come through unchanged.
    // The second key of forward is not assigned below: "I Up" leaves it equal to its default.
    GameSettingsRecord expected = kDefaultGameSettings;
    expected.alwaysRun = 1;
    expected.keys[kActionForward][0] = 'I';
    // An empty value clears both slots; the default key does not survive in either.
    expected.keys[kActionUse][0] = kNoKey;
    expected.keys[kActionUse][1] = kNoKey;
    expected.keys[kActionMinimap][0] = VK_TAB;
    // The keypad digit codes are consecutive, so keypad 5 lies five above keypad 0.
    expected.keys[kActionMinimap][1] = VK_NUMPAD0 + 5;
    expected.keys[kActionExit][0] = 'Q';
    expected.mouseTurn = 0;
    // Sensitivity is stored in hundredths: 2.5 becomes 250.
    expected.mouseSensitivity = 250;
    expected.mouseInvert = 1;
    expected.gamepadEnabled = 0;
    expected.gamepadDeadzone = 100;
    expected.gamepadTurnSpeed = 9;
    EXPECT_TRUE(SameSettings(fromFile.options.settings, expected));
    EXPECT_TRUE(SameSettings(fromOptions.options.settings, expected));
}

TEST_F(SettingsOptionsTest, SoundSettingsAndTheMuteKeyComeFromOptionsAndFileLines) {
    // The values 0 and 100 are the two ends of the volume range, and both must be accepted.
    WriteText("sound.ini", "[sound]\nvolume = 0\nmusic = 100\ncaptions = on\n[keys]\nmute = F8\n");
    const CommandLineResult fromFile = Parse({"--config", "sound.ini"});
    const CommandLineResult fromOptions = Parse({"--sound.volume", "0", "--sound.music", "100",
                                                 "--sound.captions", "--keys.mute", "F8"});
    GameSettingsRecord expected = kDefaultGameSettings;
    expected.soundVolume = 0;
    expected.musicVolume = 100;
    expected.soundCaptions = 1;
    // Function key codes are consecutive from F1, so F8 is F1 plus 7.
    expected.keys[kActionMute][0] = VK_F1 + 7;
    for (const CommandLineResult* result : {&fromFile, &fromOptions}) {
        ASSERT_EQ(result->outcome, CommandLineOutcome::kRun) << result->text;
        EXPECT_TRUE(SameSettings(result->options.settings, expected));
    }
    // Prints the defaults, since neither sound.ini nor an option is named in this call. The
    // newlines around the searched text pin it to a whole line, so a longer name or value cannot
    // match.
    const CommandLineResult printed = Parse({"--print-config"});
    EXPECT_NE(printed.text.find("[sound]\n"), std::string::npos) << printed.text;
    EXPECT_NE(printed.text.find("\nvolume = 70\n"), std::string::npos) << printed.text;
    EXPECT_NE(printed.text.find("\ncaptions = off\n"), std::string::npos) << printed.text;
    EXPECT_NE(printed.text.find("\nmute = N\n"), std::string::npos) << printed.text;
}

TEST_F(SettingsOptionsTest, TheHudTimerIsOffUnlessAFileLineOrTheOptionSwitchesItOn) {
    WriteText("hud.ini", "[hud]\ntimer = on\n");
    // The file hud.ini already exists at this point, but it is not read until --config names it.
    EXPECT_EQ(Parse({}).options.settings.hudTimer, 0);
    EXPECT_EQ(Parse({"--config", "hud.ini"}).options.settings.hudTimer, 1);
    EXPECT_EQ(Parse({"--hud.timer"}).options.settings.hudTimer, 1);
    // The file says on and the option says off: the option wins.
    EXPECT_EQ(Parse({"--config", "hud.ini", "--hud.timer=off"}).options.settings.hudTimer, 0);
    const std::string printed = Parse({"--print-config"}).text;
    EXPECT_NE(printed.find("\n[hud]\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\ntimer = off\n"), std::string::npos) << printed;
}

// N mutes unless the player gives it to another action; a mute key chosen for another action
// is refused like any other clash.
TEST_F(SettingsOptionsTest, TheDefaultMuteKeyGivesWayToAnotherAction) {
    // N is the default mute key. Giving it to forward is no clash; mute is left without a key.
    const CommandLineResult taken = Parse({"--keys.forward", "N"});
    ASSERT_EQ(taken.outcome, CommandLineOutcome::kRun) << taken.text;
    EXPECT_EQ(taken.options.settings.keys[kActionForward][0], 'N');
    EXPECT_EQ(taken.options.settings.keys[kActionMute][0], kNoKey);
    // W is the default key of forward, and mute was given it explicitly, so nothing gives way and
    // the arguments are refused.
    const CommandLineResult clash = Parse({"--keys.mute", "W"});
    EXPECT_EQ(clash.outcome, CommandLineOutcome::kBadArguments);
    // Searching backwards from position 0 can match just at the start, so a result of 0 means the
    // text begins with this message.
    EXPECT_EQ(clash.text.rfind("murvo3d: --keys.mute: key W is bound to forward and mute", 0), 0u)
        << clash.text;
}

TEST_F(SettingsOptionsTest, TheUserConfigIsReadAndTheCommandLineWins) {
    // The file gives two settings and the command line repeats one of them. Sensitivity comes out
    // as 400 from the option, while forward keeps the file's I, so the override works setting by
    // setting.
    WriteText(UserConfig(), "[mouse]\nsensitivity = 30\n[keys]\nforward = I\n");
    const CommandLineResult result = Parse({"--mouse.sensitivity", "4"});
    ASSERT_EQ(result.outcome, CommandLineOutcome::kRun) << result.text;
    EXPECT_EQ(result.options.settings.mouseSensitivity, 400);
    EXPECT_EQ(result.options.settings.keys[kActionForward][0], 'I');
    // --config names another file instead of the user's.
    WriteText("other.ini", "\n");
    // The user config is still on disk with its own values. Getting pure defaults back shows that
    // it is left out altogether, not merged under the named file.
    const CommandLineResult other = Parse({"--config", "other.ini"});
    ASSERT_EQ(other.outcome, CommandLineOutcome::kRun) << other.text;
    EXPECT_TRUE(SameSettings(other.options.settings, kDefaultGameSettings));
}

TEST_F(SettingsOptionsTest, PrintedConfigReadsBackToTheSameSettings) {
    // Picks values that are easy to lose in printing: an empty key list, named keys, a keypad key
    // with a slash, zero, and sensitivities with a fraction.
    const std::vector<std::vector<std::string>> argumentSets = {
        {},
        {"--always-run", "--keys.back", "", "--keys.turn-left", "J Keypad/", "--mouse.sensitivity",
         "0.07", "--gamepad.deadzone", "0"},
        {"--keys.forward", "F1 Ctrl", "--keys.run", "Alt", "--keys.use", "Enter Backspace",
         "--mouse.invert", "--mouse.sensitivity", "1234.5"},
    };
    for (const std::vector<std::string>& args : argumentSets) {
        // Works on a copy, because args is parsed again below without the printing option to get
        // the settings to compare with.
        std::vector<std::string> printing = args;
        printing.push_back("--print-config");
        const CommandLineResult printed = Parse(printing);
        ASSERT_EQ(printed.outcome, CommandLineOutcome::kShowText) << printed.text;
        // Checks for the section names, some settings and a comment mark, so the printed text also
        // serves as a readable file.
        for (const char* part : {"always-run = ", "[keys]", "strafe-left = ", "[mouse]",
                                 "sensitivity = ", "[gamepad]", "turn-speed = ", "# "}) {
            EXPECT_NE(printed.text.find(part), std::string::npos) << part;
        }
        WriteText("printed.ini", printed.text);
        const CommandLineResult read = Parse({"--config", "printed.ini"});
        const CommandLineResult direct = Parse(args);
        ASSERT_EQ(read.outcome, CommandLineOutcome::kRun) << read.text;
        EXPECT_TRUE(SameSettings(read.options.settings, direct.options.settings));
        // Printing what was read back must give the same text again, character for character, so
        // repeated saving does not drift.
        EXPECT_EQ(Parse({"--config", "printed.ini", "--print-config"}).text, printed.text);
    }
}

TEST_F(SettingsOptionsTest, EveryBadLineIsOneErrorNamingTheFileAndTheLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"[keys]\nforward = Jump\n", "'bad.ini' line 2: keys.forward: unknown key 'Jump'"},
        {"[keys]\n\nuse = E Space Q\n", "'bad.ini' line 3: keys.use: more than two keys"},
        {"[keys]\nforward = F11\n", "'bad.ini' line 2: keys.forward: key F11 is kept for fullscreen"},
        {"[keys]\nuse = E F5\n", "'bad.ini' line 2: keys.use: key F5 is kept for quick saves"},
        {"[keys]\nmute = F9\n", "'bad.ini' line 2: keys.mute: key F9 is kept for quick loads"},
        {"[hud]\ntimer = later\n", "'bad.ini' line 2: hud.timer: 'later' is not true or false"},
        {"[keys]\nuse = E F12\n", "'bad.ini' line 2: keys.use: key F12 is kept for screenshots"},
        {"[keys]\njump = Space\n", "'bad.ini' line 2: unknown setting 'keys.jump'"},
        {"[keys]\nforward = W\nback = W\n", "'bad.ini' line 3: key W is bound to forward and back"},
        {"[keys]\nminimap = E\n", "'bad.ini' line 2: key E is bound to use and minimap"},
        {"[video]\nvolume = 3\n", "'bad.ini' line 1: unknown section [video]"},
        {"speed = 3\n", "'bad.ini' line 1: unknown setting 'speed'"},
        {"[mouse]\nsensitivity = fast\n",
         "'bad.ini' line 2: mouse.sensitivity: 'fast' is not a number from 0 to 10000"},
        {"[mouse]\nsensitivity = -1\n",
         "'bad.ini' line 2: mouse.sensitivity: '-1' is not a number from 0 to 10000"},
        {"[mouse]\nsensitivity = 1 2\n", "'bad.ini' line 2: mouse.sensitivity: one value expected"},
        {"[mouse]\ninvert = maybe\n", "'bad.ini' line 2: mouse.invert: 'maybe' is not true or false"},
        {"[gamepad]\ndeadzone = 40000\n",
         "'bad.ini' line 2: gamepad.deadzone: '40000' is not a whole number from 0 to 32000"},
        {"[sound]\nvolume = 101\n",
         "'bad.ini' line 2: sound.volume: '101' is not a whole number from 0 to 100"},
        {"[sound]\ncaptions = sometimes\n",
         "'bad.ini' line 2: sound.captions: 'sometimes' is not true or false"},
        {"[gamepad]\nturn-speed = 2.5\n",
         "'bad.ini' line 2: gamepad.turn-speed: '2.5' is not a whole number from 0 to 64"},
        {"[keys]\nthis is no setting\n",
         "'bad.ini' line 2: 'this is no setting' needs '=' between the setting and its value"},
        {"[keys]\nforward I Up\n", "'bad.ini' line 2: 'forward I Up' needs '=' between the setting and its value"},
        {"[keys]\nforward = I\n[mouse\nturn = true\n", "'bad.ini' line 3: a section line needs a closing ']'"},
        {"[mouse]\nsensitivity = 0x10\n",
         "'bad.ini' line 2: mouse.sensitivity: '0x10' is not a number from 0 to 10000"},
        {"[mouse]\nsensitivity = 1e3\n",
         "'bad.ini' line 2: mouse.sensitivity: '1e3' is not a number from 0 to 10000"},
        {"[gamepad]\ndeadzone = 0x10\n",
         "'bad.ini' line 2: gamepad.deadzone: '0x10' is not a whole number from 0 to 32000"},
        {"[gamepad]\nturn-speed = +5\n",
         "'bad.ini' line 2: gamepad.turn-speed: '+5' is not a whole number from 0 to 64"},
        {"[mouse]\nconfig = x.ini\n", "'bad.ini' line 2: unknown setting 'mouse.config'"},
        {"record = demo.txt\n", "'bad.ini' line 1: unknown setting 'record'"},
    };
    for (const Case& c : cases) {
        WriteText("bad.ini", c.text);
        const CommandLineResult result = Parse({"--config", "bad.ini"});
        EXPECT_EQ(result.outcome, CommandLineOutcome::kBadArguments) << c.text;
        // Checks just the beginning, so the message may go on after the expected part.
        EXPECT_EQ(result.text.rfind("murvo3d: " + c.error, 0), 0u) << result.text;
        EXPECT_EQ(result.text.find('\n'), std::string::npos) << result.text;
        // An error from a file has to name the setting as the file spells it, so no option dashes
        // may appear.
        EXPECT_EQ(result.text.find("--"), std::string::npos) << result.text;
        // Guards the range in the message: a limit printed with six decimals would show up as this
        // text.
        EXPECT_EQ(result.text.find("0.000000"), std::string::npos) << result.text;
    }
}

TEST_F(SettingsOptionsTest, SensitivityIsReadToTheNearestHundredthAndPrintedWithoutTrailingZeros) {
    struct Case {
        std::string given;
        int32_t hundredths;
        std::string printed;
    };
    // Values between two hundredths go to the nearest: 0.125 is 12.5 hundredths and becomes 13,
    // 0.004 is 0.4 and becomes 0. The value 0.29 catches truncation, as 0.29 times 100 in double
    // arithmetic falls just below 29.
    const std::vector<Case> cases = {
        {"0.29", 29, "0.29"}, {"12.5", 1250, "12.5"}, {"12.50", 1250, "12.5"}, {"0.07", 7, "0.07"},
        {"16", 1600, "16"},   {"0.125", 13, "0.13"},  {"0.004", 0, "0"},       {"10000", 1000000, "10000"},
    };
    for (const Case& c : cases) {
        // Runs each value once as an option and once through the file, which must agree.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--mouse.sensitivity", c.given}, std::vector<std::string>{"--config", "given.ini"}}) {
            // Written in both rounds but read just in the second, where --config names it.
            WriteText("given.ini", "[mouse]\nsensitivity = " + c.given + "\n");
            const CommandLineResult result = Parse(args);
            ASSERT_EQ(result.outcome, CommandLineOutcome::kRun) << c.given << ": " << result.text;
            EXPECT_EQ(result.options.settings.mouseSensitivity, c.hundredths) << c.given;
            std::vector<std::string> printing = args;
            printing.push_back("--print-config");
            EXPECT_NE(Parse(printing).text.find("\nsensitivity = " + c.printed + "\n"), std::string::npos)
                << c.given;
        }
    }
}

TEST_F(SettingsOptionsTest, AByteOrderMarkAndWindowsLineEndsAreRead) {
    WriteText("marked.ini", "\xEF\xBB\xBF[keys]\r\nforward = I\r\n[gamepad]\r\nturn-speed = 9\r\n");
    const CommandLineResult result = Parse({"--config", "marked.ini"});
    ASSERT_EQ(result.outcome, CommandLineOutcome::kRun) << result.text;
    EXPECT_EQ(result.options.settings.keys[kActionForward][0], 'I');
    EXPECT_EQ(result.options.settings.gamepadTurnSpeed, 9);
}

// The largest file read is one long key list naming the same key over and over.
TEST_F(SettingsOptionsTest, AConfigFileIsReadUpToItsLimit) {
    std::string text = "[keys]\nforward =";
    // Each round adds two bytes to the 16 there at the start. With a limit of 1048576 the loop
    // stops at 1048574, the padding space makes 1048575 and the newline brings the file exactly to
    // the limit.
    while (text.size() + 2 < kMaxConfigBytes) {
        text += " W";
    }
    text.resize(kMaxConfigBytes - 1, ' ');
    text += '\n';
    WriteText("large.ini", text);
    const CommandLineResult read = Parse({"--config", "large.ini"});
    ASSERT_EQ(read.outcome, CommandLineOutcome::kRun) << read.text;
    EXPECT_EQ(read.options.settings.keys[kActionForward][0], 'W');
    // The repeated W is counted once. Otherwise the list would fail as more than two keys.
    EXPECT_EQ(read.options.settings.keys[kActionForward][1], kNoKey);
    // One byte more is refused. The added '#' would merely start a comment, so the size is the
    // sole reason.
    WriteText("large.ini", text + "#");
    const CommandLineResult refused = Parse({"--config", "large.ini"});
    EXPECT_EQ(refused.outcome, CommandLineOutcome::kBadArguments);
    EXPECT_EQ(refused.text, "murvo3d: the config file 'large.ini' is larger than 1 MiB") << refused.text;
}

TEST_F(SettingsOptionsTest, BadSettingsOnTheCommandLineNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    // A clash names the option that was given, even where the other action comes first in the
    // message, as with --keys.exit and W. The last two cases name a file that does not exist and a
    // directory.
    const std::vector<Case> cases = {
        {{"--keys.forward", "Jump"}, "--keys.forward"},
        {{"--keys.exit", "W"}, "--keys.exit: key W is bound to forward and exit"},
        {{"--keys.forward", "E"}, "--keys.forward: key E is bound to forward and use"},
        {{"--keys.minimap", "F12"}, "--keys.minimap: key F12 is kept for screenshots"},
        {{"--mouse.sensitivity", "x"}, "--mouse.sensitivity"},
        {{"--gamepad.deadzone", "-5"}, "--gamepad.deadzone"},
        {{"--gamepad.deadzone", "0x10"}, "--gamepad.deadzone: '0x10' is not a whole number from 0 to 32000"},
        {{"--config", "missing.ini"}, "cannot read the config file 'missing.ini'"},
        {{"--config", "."}, "cannot read the config file '.'"},
    };
    for (const Case& c : cases) {
        const CommandLineResult result = Parse(c.args);
        EXPECT_EQ(result.outcome, CommandLineOutcome::kBadArguments) << c.named;
        EXPECT_NE(result.text.find(c.named), std::string::npos) << result.text;
        EXPECT_EQ(result.text.find('\n'), std::string::npos) << result.text;
    }
}

TEST_F(SettingsOptionsTest, ABadUserConfigIsReportedToo) {
    // A user config may be absent, but one that is present and wrong stops the start even with no
    // arguments at all.
    WriteText(UserConfig(), "[keys]\nforward = Nope\n");
    const CommandLineResult result = Parse({});
    EXPECT_EQ(result.outcome, CommandLineOutcome::kBadArguments);
    // The message carries the full path, so the player can find a file they did not name
    // themselves.
    EXPECT_NE(result.text.find(UserConfig().string() + "' line 2"), std::string::npos)
        << result.text;
}
