// timedemo_test.cpp -- the timedemo's result line from the frame times
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/timedemo.h"

namespace {

// The result line of a timedemo of `frames` frames that were counted with these times.
std::string ResultOf(size_t frames, const std::vector<uint32_t>& microseconds) {
    StartTimedemo(frames, false, false);
    for (const uint32_t time : microseconds) {
        CountTimedFrame(time);
    }
    char line[kTimedemoResultCapacity];
    FormatTimedemoResult(line);
    Timedemo = kInitialTimedemo;
    return line;
}

}  // namespace

TEST(TimedemoTest, TheResultLineGivesTheFramesTheirSummedTimeAndMinMedianMax) {
    struct Case {
        std::vector<uint32_t> microseconds;
        const char* line;
    };
    const Case cases[] = {
        {{2000, 1000, 3000},
         "3 frames in 0.006 s: 500.0 fps; per frame min / median / max 1.000 / 2.000 / 3.000 ms"},
        {{4000, 1000, 3000, 2000},
         "4 frames in 0.010 s: 400.0 fps; per frame min / median / max 1.000 / 2.500 / 4.000 ms"},
        {{16667},
         "1 frames in 0.017 s: 60.0 fps; per frame min / median / max 16.667 / 16.667 / 16.667 ms"},
        {{0, 0},
         "2 frames in 0.000 s: 0.0 fps; per frame min / median / max 0.000 / 0.000 / 0.000 ms"},
        // Beyond about a second a frame's median share is counted to 1.024 ms; min, max and the
        // sum stay exact.
        {{2000001, 2000001, 5},
         "3 frames in 4.000 s: 0.7 fps; per frame min / median / max 0.005 / 1999.872 / 2000.001 ms"},
        {{1048576},
         "1 frames in 1.049 s: 1.0 fps; per frame min / median / max 1048.576 / 1048.576 / 1048.576 ms"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResultOf(c.microseconds.size(), c.microseconds), c.line);
    }
}

TEST(TimedemoTest, AFramePastTheLastOfTheDemoCountsNothing) {
    EXPECT_EQ(ResultOf(2, {1000, 3000, 900000}),
              "2 frames in 0.004 s: 500.0 fps; per frame min / median / max 1.000 / 2.000 / 3.000 ms");
    EXPECT_TRUE(ResultOf(0, {}).starts_with("0 frames in 0.000 s"));
}
