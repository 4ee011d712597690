// file_watch_test.cpp -- the tools' --watch: which rewrites of a file a build read count as a change
#include "tools/common/file_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Checks what WatchedFiles reports as a change between Add and AnyChanged. Each parameterised case
// writes the same first text, adds the file, runs one change and compares the answer; a separate
// test adds a path where no file exists yet. The paths are relative, so a ScratchDir has to be
// made before anything is written.
constexpr const char* kFolder = "levels";
constexpr const char* kSource = "levels/level.txt";

// Opening the stream creates the file but not its folder, so kFolder must already exist.
void Write(const std::string& text) {
    std::ofstream(kSource, std::ios::binary | std::ios::trunc) << text;
}

// Rewrites the file and gives it back the time it had: a save within the file system's time
// granularity, or by a program that keeps the time.
void RewriteKeepingTheTime(const std::string& text) {
    // Read before the write, which would move it.
    const fs::file_time_type time = fs::last_write_time(kSource);
    Write(text);
    fs::last_write_time(kSource, time);
}

// One step to run after Add, and the answer expected. change is a plain function pointer, so the
// lambdas capture nothing and work through kSource and kFolder.
struct ChangeCase {
    const char* name;
    void (*change)();
    bool changed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ChangeCase's namespace;
// without it a failure would show the struct's raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class WatchedFilesTest : public ::testing::TestWithParam<ChangeCase> {};

}  // namespace

TEST_P(WatchedFilesTest, SeesEveryChangeOfTheBytesAndNothingElse) {
    ScratchDir dir;
    fs::create_directory(kFolder);
    Write("wall 1 1");
    WatchedFiles watched;
    watched.Add(kSource);
    GetParam().change();
    EXPECT_EQ(watched.AnyChanged(), GetParam().changed);
}

// "wall 2 2" has the size and the restored time of "wall 1 1", so only the bytes tell them apart;
// "wall 12 2" is one byte longer. The names become test name suffixes and must be unique, without
// spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Changes, WatchedFilesTest,
    ::testing::Values(
        ChangeCase{"Untouched", [] {}, false},
        ChangeCase{"RewrittenWithTheSameBytesAndTime", [] { RewriteKeepingTheTime("wall 1 1"); },
                   false},
        ChangeCase{"RewrittenWithinTheSameTimeAndSize", [] { RewriteKeepingTheTime("wall 2 2"); },
                   true},
        ChangeCase{"RewrittenWithinTheSameTimeLonger", [] { RewriteKeepingTheTime("wall 12 2"); },
                   true},
        ChangeCase{"Removed", [] { fs::remove(kSource); }, true},
        ChangeCase{"ReplacedByAFolder",
                   [] {
                       // Something still exists at the path afterwards, so checking for existence
                       // alone would miss this.
                       fs::remove(kSource);
                       fs::create_directory(kSource);
                   },
                   true},
        ChangeCase{"ItsFolderRemovedAndMadeAgainWithANewFile",
                   [] {
                       // The path ends up as a regular file again, but both it and its folder are
                       // new ones.
                       fs::remove_all(kFolder);
                       fs::create_directory(kFolder);
                       Write("wall 3 3");
                   },
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WatchedFiles, AFileMadeAfterTheBuildIsAChange) {
    ScratchDir dir;
    fs::create_directory(kFolder);
    WatchedFiles watched;
    // Absence is the state remembered here, so the first answer is no change until the file
    // appears.
    watched.Add(kSource);
    EXPECT_FALSE(watched.AnyChanged());
    Write("wall 1 1");
    EXPECT_TRUE(watched.AnyChanged());
}
