// tool_entry_test.cpp -- every tool's entry: exit codes 0, 1 and 2, one line per failure
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "tools/common/tool_entry.h"

namespace {

// Runs a small command line app through RunTool inside the test process and checks the exit code
// and the text it prints. RunTestTool builds the app, captures both streams and returns them as an
// Outcome. The tests cover the version line, command line errors with exit code 2, exceptions
// thrown by the work with exit code 1, and a plain return value, which comes back as the exit
// code.
struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

// Runs a tool named murvo-test with subcommands `make` and `show` on `args`.
Outcome RunTestTool(std::vector<std::string> args, const std::function<int()>& work) {
    CLI::App app{"a test tool", "murvo-test"};
    ConfigureToolApp(app);
    // Exactly one subcommand is required, which makes an empty command line an error.
    app.require_subcommand(1);
    // The option is bound to this variable by reference, so it has to live until RunTool returns.
    std::string path;
    app.add_subcommand("make", "makes")->add_option("PATH", path);
    app.add_subcommand("show", "shows");
    args.insert(args.begin(), "murvo-test");
    // Filled only after the program name is inserted, since inserting moves the strings. The
    // pointers reach into args, which must not change until RunTool is done.
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int exitCode = RunTool(app, static_cast<int>(argv.size()), argv.data(), work);
    // Both captures have to be ended before the next call, as GoogleTest allows only one at a time
    // for each stream.
    std::string err = testing::internal::GetCapturedStderr();
    return Outcome{exitCode, testing::internal::GetCapturedStdout(), err};
}

int Succeed() {
    return 0;
}

}  // namespace

TEST(ToolEntryTest, VersionIsTheProgramNameAndTheVersion) {
    const Outcome version = RunTestTool({"--version"}, Succeed);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("murvo-test ", 0), 0u) << version.out;
    // The first newline is also the last character, so the output is exactly one line.
    EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << version.out;
}

TEST(ToolEntryTest, BadCommandLinesGiveOneLineAndExitCodeTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    // The last name holds an escape and a bell character, a sequence that sets a terminal's title.
    // They must come out as the visible text \x1B and \x07, with the printable characters between
    // them unchanged.
    const Case cases[] = {
        {{}, "murvo-test: say what to do: make, show (see murvo-test --help)\n"},
        {{"shrink"},
         "murvo-test: unknown subcommand 'shrink'; the subcommands are make, show (see murvo-test "
         "--help)\n"},
        {{"sh\x1b]0;x\aw"},
         "murvo-test: unknown subcommand 'sh\\x1B]0;x\\x07w'; the subcommands are make, show (see "
         "murvo-test --help)\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunTestTool(c.args, Succeed);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.err, c.err);
    }
    // Only the option's name and the single line are checked here, not the full wording.
    const Outcome unknownOption = RunTestTool({"make", "--zoom"}, Succeed);
    EXPECT_EQ(unknownOption.exitCode, 2);
    EXPECT_NE(unknownOption.err.find("--zoom"), std::string::npos) << unknownOption.err;
    EXPECT_EQ(unknownOption.err.find('\n'), unknownOption.err.size() - 1) << unknownOption.err;
}

TEST(ToolEntryTest, BadInputAndRunningOutOfMemoryGiveOneLineAndExitCodeOne) {
    // The newline inside the message must come out as a backslash and an n, so the failure stays
    // on one line.
    const Outcome bad =
        RunTestTool({"show"}, []() -> int { throw ToolInputError{"a.bin: offset 4: bad\nline"}; });
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, "murvo-test: a.bin: offset 4: bad\\nline\n");
    const Outcome memory = RunTestTool({"show"}, []() -> int { throw std::bad_alloc(); });
    EXPECT_EQ(memory.exitCode, 1);
    EXPECT_EQ(memory.err, "murvo-test: out of memory\n");
    // Any number the work returns is passed on, not just 0, 1 or 2.
    EXPECT_EQ(RunTestTool({"show"}, []() { return 7; }).exitCode, 7);
}

TEST(ToolEntryTest, AMessageLineIsCutToASensibleLength) {
    // About a million characters go in. Fewer than 1100 may come out, the program name included,
    // and the line must end in three dots to show the cut.
    const std::string huge(1u << 20, 'w');
    const Outcome outcome = RunTestTool({"show"}, [&huge]() -> int { throw ToolInputError{huge}; });
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_LT(outcome.err.size(), 1100u);
    EXPECT_EQ(outcome.err.substr(outcome.err.size() - 4), "...\n");
}
