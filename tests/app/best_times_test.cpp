// best_times_test.cpp -- the best-times file: its lines read and written, the faster time kept
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/best_times.h"

namespace {

// Checks the best-times text by parsing it into a record, changing the record and formatting it
// again. Parse starts from an empty record and Format returns the text, so the tests can compare
// strings, entry counts and single times without a file.
BestTimesRecord Parse(const std::string& text) {
    BestTimesRecord times{};
    ParseBestTimes(text.data(), text.size(), times);
    return times;
}

std::string Format(const BestTimesRecord& times) {
    static char text[kBestTimesTextCapacity];
    // The static buffer is reused by each call, so the result is copied into a string of the
    // length that FormatBestTimes returns.
    return std::string(text, FormatBestTimes(times, text));
}

}  // namespace

TEST(BestTimesTest, WhatIsWrittenReadsBackLineForLine) {
    const std::string text = "level 0000f181 32\ngame ffffffff 4294967295\nlevel 1a2b3c4d 1\n";
    EXPECT_EQ(Format(Parse(text)), text);
    const BestTimesRecord times = Parse(text);
    EXPECT_EQ(BestTimeOf(times, BestKind::kLevel, 0x0000f181u), 32u);
    EXPECT_EQ(BestTimeOf(times, BestKind::kGame, 0xffffffffu), 4294967295u);
    // The kind is part of the key: this number is stored for a level, so asked for as a game it
    // gives 0, which means no entry.
    EXPECT_EQ(BestTimeOf(times, BestKind::kGame, 0x0000f181u), 0u);
}

TEST(BestTimesTest, LinesThatAreNoEntryAreSkipped) {
    const char* lines[] = {
        "",
        "level",
        "level 0000f181",
        "level 000f181 32",
        "level 0000f18g 32",
        "level 0000f181 0",
        "level 0000f181 4294967296",
        "level 0000f181 -3",
        "level 0000f181 32 extra",
        "chain 0000f181 32",
        "Level 0000f181 32",
        "# level 0000f181 32",
    };
    for (const char* line : lines) {
        // A good line follows the bad one. A count of 1 shows that the bad line was skipped and
        // that reading went on after it.
        EXPECT_EQ(Parse(std::string(line) + "\nlevel 00000001 5\n").count, 1) << line;
    }
    // Blanks around the words and a carriage return are allowed.
    EXPECT_EQ(BestTimeOf(Parse("  level\t0000F181  32 \r\n"), BestKind::kLevel, 0xf181u), 32u);
}

TEST(BestTimesTest, OnlyAFasterTimeReplacesTheBest) {
    // Two lines with one key become one entry, with the smaller time.
    BestTimesRecord times = Parse("level 00000001 40\nlevel 00000001 30\n");
    EXPECT_EQ(times.count, 1);
    EXPECT_EQ(BestTimeOf(times, BestKind::kLevel, 1), 30u);
    // An equal time is no improvement.
    EXPECT_FALSE(KeepBestTime(times, BestKind::kLevel, 1, 30));
    EXPECT_FALSE(KeepBestTime(times, BestKind::kLevel, 1, 31));
    EXPECT_TRUE(KeepBestTime(times, BestKind::kLevel, 1, 29));
    // With no entry for this key yet, the time is added.
    EXPECT_TRUE(KeepBestTime(times, BestKind::kGame, 1, 300));
    EXPECT_EQ(BestTimeOf(times, BestKind::kLevel, 1), 29u);
    EXPECT_EQ(BestTimeOf(times, BestKind::kGame, 1), 300u);
}

TEST(BestTimesTest, AFullTableKeepsWhatItHasAndStillImprovesIt) {
    std::string text;
    // Three more lines than the table can hold; the surplus is dropped.
    for (int i = 0; i < kMaxBestTimes + 3; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "level %08x 100\n", static_cast<unsigned>(i));
        text += line;
    }
    BestTimesRecord times = Parse(text);
    EXPECT_EQ(times.count, kMaxBestTimes);
    // A new key finds no room, although a known key can still get a faster time.
    EXPECT_FALSE(KeepBestTime(times, BestKind::kGame, 7, 50));
    EXPECT_TRUE(KeepBestTime(times, BestKind::kLevel, 7, 50));
    // "level 00000007 100" and its line end are 19 characters; the entry improved to 50 is one
    // shorter.
    EXPECT_EQ(Format(times).size(), static_cast<size_t>(kMaxBestTimes) * 19 - 1);
}
