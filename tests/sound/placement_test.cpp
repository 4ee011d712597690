// placement_test.cpp -- loudness by distance and pan by the angle between facing and source
#include <gtest/gtest.h>

#include "core/fixed_math.h"
#include "sound/mixer.h"
#include "sound/placement.h"

namespace {

TEST(Placement, SquareRootIsTheWholePart) {
    // Covers both sides of perfect squares, 65535 squared, and the largest 64-bit value.
    const uint64_t values[] = {0, 1, 2, 3, 4, 15, 16, 17, 99, 100, 4294836225ull, ~uint64_t{0}};
    for (uint64_t value : values) {
        const uint64_t root = SquareRoot(value);
        EXPECT_LE(root * root, value) << value;
        // Checks value < (root + 1) squared by division, because the square would overflow for the
        // largest value, where root + 1 is 2^32. For 17 the root is 4 and 17 / 5 = 3 is below 5; a
        // root of 3 would fail, as 17 / 4 = 4.
        EXPECT_LT(value / (root + 1), root + 1) << value;
    }
}

TEST(Placement, TheSideOfTheSourceSetsThePanAndItsDistanceTheLoudness) {
    // The gains need the trig tables, so they are built first.
    BuildTrigTables();
    // The listener at (1000, 1000) facing angle 0, along +x; growing angles turn right, to +y.
    struct Case {
        const char* where;
        int32_t angle;
        int32_t sourceX;
        int32_t sourceY;
        StereoGains gains;
    };
    // The ear turned away from a source straight to the side loses the full pan depth, while the
    // near ear keeps unity.
    const int32_t far = kUnityGain - kPanDepth;
    // Angle 128 is a quarter turn, so a listener facing +y has -x on the right. The last case has
    // coordinate differences too large for 32 bits.
    const Case cases[] = {
        {"ahead", 0, 1064, 1000, {kUnityGain, kUnityGain}},
        {"behind", 0, 936, 1000, {kUnityGain, kUnityGain}},
        {"to the right", 0, 1000, 1064, {far, kUnityGain}},
        {"to the left", 0, 1000, 936, {kUnityGain, far}},
        {"to the right, facing +y", 128, 936, 1000, {far, kUnityGain}},
        {"on the spot", 0, 1000, 1000, {kUnityGain, kUnityGain}},
        {"ahead at twice the full distance", 0, 1000 + 2 * kFullLoudnessDistance, 1000,
         {kUnityGain / 2, kUnityGain / 2}},
        {"beyond hearing", 0, 1000 + kHearingDistance, 1000, {0, 0}},
        {"a world away", 0, INT32_MIN, INT32_MAX, {0, 0}},
    };
    for (const Case& c : cases) {
        const StereoGains gains = GainsFrom(1000, 1000, c.angle, c.sourceX, c.sourceY);
        EXPECT_EQ(gains.left, c.gains.left) << c.where;
        EXPECT_EQ(gains.right, c.gains.right) << c.where;
    }
}

TEST(Placement, HalfwayToTheRightIsBetween) {
    BuildTrigTables();
    // The source is 45 degrees to the right and about 90 units away, still at full loudness, so
    // only the pan lowers the left ear.
    const StereoGains gains = GainsFrom(0, 0, 0, 64, 64);
    EXPECT_EQ(gains.right, kUnityGain);
    EXPECT_GT(gains.left, kUnityGain - kPanDepth);
    EXPECT_LT(gains.left, kUnityGain);
}

}  // namespace
