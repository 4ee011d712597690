// timedemo_test.cpp -- the timedemo's result line from the frame times
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/timedemo.h"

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
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> times = c.microseconds;
        char line[kTimedemoResultCapacity];
        FormatTimedemoResult(times.data(), times.size(), line);
        EXPECT_STREQ(line, c.line);
    }
}
