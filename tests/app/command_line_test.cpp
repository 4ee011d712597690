// command_line_test.cpp -- the game's arguments: what runs, what is printed, what is refused
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "tests/support/scratch_dir.h"
#include "version.h"

namespace {

// Runs a test's arguments through ParseGameCommandLine as main would receive them, with the
// program name in front as argv[0]. Each test lists only the arguments after that name and checks
// the returned outcome together with either the parsed options or the text.
CommandLineResult Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "murvo3d");
    std::vector<const char*> argv;
    // These pointers borrow from the strings in args, so the insertion above has to come first:
    // changing the vector afterwards could move the strings and leave the pointers dangling. The
    // list ends at argc, with no closing null pointer.
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    return ParseGameCommandLine(static_cast<int>(argv.size()), argv.data());
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These are the two names the cases expect to find on disk: a level folder and a demo
        // file. The cases give them as relative paths.
        std::filesystem::create_directories(dir_.path() / "level" / "assets");
        std::ofstream(dir_.path() / "demo.txt") << "W\n";
    }
    ScratchDir dir_;
};

}  // namespace

TEST_F(CommandLineTest, RunsWithWhatWasAskedFor) {
    struct Case {
        std::vector<std::string> args;
        GameCommandLine expected;
    };
    // The expected fields are positional: folder, record path, play path, watch, settings,
    // timedemo path, start level. Fields left off keep their defaults, so a case also checks that
    // options it did not give stay unset.
    const std::vector<Case> cases = {
        {{}, {"", "", ""}},
        {{"level"}, {"level", "", ""}},
        {{"."}, {".", "", ""}},
        {{"--record", "new.txt"}, {"", "new.txt", ""}},
        {{"--record=new.txt", "level"}, {"level", "new.txt", ""}},
        {{"level", "--play", "demo.txt"}, {"level", "", "demo.txt"}},
        {{"--watch"}, {"", "", "", true}},
        {{"--watch", "level"}, {"level", "", "", true}},
        {{"level", "--watch", "--play", "demo.txt"}, {"level", "", "demo.txt", true}},
        {{"--timedemo", "demo.txt", "level"},
         {"level", "", "", false, kDefaultGameSettings, "demo.txt"}},
        {{"level", "--level", "3"}, {"level", "", "", false, kDefaultGameSettings, "", 3}},
    };
    for (const Case& c : cases) {
        const CommandLineResult result = Parse(c.args);
        // A refused command line has no options worth comparing, so the test stops here and prints
        // the reason given.
        ASSERT_EQ(result.outcome, CommandLineOutcome::kRun) << result.text;
        EXPECT_EQ(result.options.folder, c.expected.folder);
        EXPECT_EQ(result.options.recordPath, c.expected.recordPath);
        EXPECT_EQ(result.options.playPath, c.expected.playPath);
        EXPECT_EQ(result.options.watch, c.expected.watch);
        EXPECT_EQ(result.options.timedemoPath, c.expected.timedemoPath);
        EXPECT_EQ(result.options.startLevel, c.expected.startLevel);
    }
}

TEST_F(CommandLineTest, HelpAndVersionArePrintedNotRun) {
    const CommandLineResult version = Parse({"--version"});
    EXPECT_EQ(version.outcome, CommandLineOutcome::kShowText);
    EXPECT_EQ(version.text, std::string("murvo3d ") + kMurvoVersion + "\n");
    // The version is spelled out here besides the constant above, so a new version number needs
    // this line changed too.
    EXPECT_EQ(version.text, "murvo3d 1.1.0\n");

    // The last case has a valid folder in front: a request for help still wins over running.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"level", "--help"}}) {
        const CommandLineResult help = Parse(args);
        EXPECT_EQ(help.outcome, CommandLineOutcome::kShowText);
        for (const char* part : {"Usage: murvo3d", "FOLDER", "--record FILE", "--play FILE",
                                 "--watch", "--timedemo FILE", "F11", "F12", "--version"}) {
            EXPECT_NE(help.text.find(part), std::string::npos) << part;
        }
    }
}

TEST_F(CommandLineTest, BadArgumentsGiveOneLineNamingTheProblem) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    // Pairs such as --record with --play are refused although each works alone, and the message
    // has to name the option listed here.
    const std::vector<Case> cases = {
        {{"--fullscreen"}, "--fullscreen"},
        {{"missing-folder"}, "missing-folder"},
        {{"demo.txt"}, "demo.txt"},  // a file is no level folder
        {{"level", "level"}, "level"},
        {{"--play", "missing.txt"}, "missing.txt"},
        {{"--play"}, "--play"},
        {{"--record"}, "--record"},
        {{"--record", "a.txt", "--play", "demo.txt"}, "--record"},
        {{"--timedemo", "missing.txt"}, "missing.txt"},
        {{"--timedemo", "demo.txt", "--play", "demo.txt"}, "--timedemo"},
        {{"--timedemo", "demo.txt", "--record", "a.txt"}, "--timedemo"},
        {{"--level", "0"}, "--level"},
        {{"--level", "first"}, "--level"},
    };
    for (const Case& c : cases) {
        const CommandLineResult result = Parse(c.args);
        EXPECT_EQ(result.outcome, CommandLineOutcome::kBadArguments) << c.named;
        // rfind with start 0 can match only at the beginning, so this asks for the prefix.
        EXPECT_EQ(result.text.rfind("murvo3d: ", 0), 0u) << result.text;
        EXPECT_NE(result.text.find(c.named), std::string::npos) << result.text;
        // Unlike the version text, an error carries no line end.
        EXPECT_EQ(result.text.find('\n'), std::string::npos) << result.text;
    }
}
