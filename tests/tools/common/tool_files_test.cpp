// tool_files_test.cpp -- the tools' bounded reads: sizes up to the limit, and what is not a file
#include "tools/common/tool_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"

// Checks ReadInputFile on both sides of its size limit and on paths that are not regular files.
// The limit is inclusive: 100000 bytes are read and 100001 refused. The error text repeats the
// limit, so kLimit and the expected message have to change together.
TEST(ToolFilesTest, AFileUpToTheLimitIsReadAndALargerOneRefused) {
    constexpr size_t kLimit = 100000;
    const struct {
        size_t size;
        bool read;
    } kCases[] = {{0, true}, {kLimit - 1, true}, {kLimit, true}, {kLimit + 1, false}};
    ScratchDir dir;
    for (const auto& c : kCases) {
        WriteWholeFile("input.bin", std::string(c.size, 'x'));
        std::string bytes;
        std::string error;
        EXPECT_EQ(ReadInputFile("input.bin", kLimit, bytes, error), c.read) << c.size;
        // For a refused file the size is compared with itself, so what bytes then holds is left
        // open.
        EXPECT_EQ(bytes.size(), c.read ? c.size : bytes.size()) << c.size;
        EXPECT_EQ(error, c.read ? "" : "larger than 100000 bytes") << c.size;
    }
}

TEST(ToolFilesTest, WhatIsNoRegularFileIsRefusedUnread) {
    ScratchDir dir;
    // Nothing writes to this pipe, so an ordinary blocking open for reading would hang the test.
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    ASSERT_EQ(mkdir("folder", 0700), 0);
    const struct {
        const char* path;
        const char* error;
    } kCases[] = {{"pipe", "not a regular file"}, {"folder", "not a regular file"}, {"gone", "no such file"}};
    for (const auto& c : kCases) {
        std::string bytes;
        std::string error;
        EXPECT_FALSE(ReadInputFile(c.path, kMaxInputBytes, bytes, error)) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}
