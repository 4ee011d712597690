// fixed_math_test.cpp -- the product rule and the exact trigonometric tables
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/fixed_math.h"
#include "tests/support/engine_reset.h"

namespace {

class TrigTables : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        BuildTrigTables();
    }
};

}  // namespace

TEST(FixedMul, RoundsTowardMinusInfinityAndWraps) {
    struct Case {
        int32_t a, b, expected;
    };
    const Case cases[] = {
        {65536, 12345, 12345},  {65536, -7, -7},   {-1, 1, -1},      {65531, 3, 2},
        {-804, 3, -1},          {-65536, 3, -3},   {0, 99, 0},       {32768, 3, 1},
        {-32768, 3, -2},        {65536 * 2, 1 << 30, static_cast<int32_t>(0x80000000u)},
        {INT32_MIN, INT32_MIN, 0},  // 2^62 >> 16 = 2^46: low 32 bits are zero
        {INT32_MAX, INT32_MAX, static_cast<int32_t>(0xFFFF0000u)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FixedMul(c.a, c.b), c.expected) << c.a << " * " << c.b;
    }
}

TEST_F(TrigTables, TellingEntries) {
    const int32_t s = static_cast<int32_t>(std::lround(65536.0 * std::sin(std::numbers::pi / 4)));
    struct Case {
        int i, sin, cos;
    };
    const Case cases[] = {
        {0, 0, 65536},     {1, 804, 65531},  {64, s, s},       {128, 65536, 0},
        {192, s, -s},      {256, 0, -65536}, {384, -65536, 0}, {511, -804, 65531},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SinTable[c.i], c.sin) << c.i;
        EXPECT_EQ(CosTable[c.i], c.cos) << c.i;
    }
    EXPECT_EQ(FixedMul(CosTable[1], 3), 2);
}

TEST_F(TrigTables, IdentitiesHoldForEveryEntry) {
    for (int i = 0; i < kAngleCount; ++i) {
        EXPECT_EQ(CosTable[i], SinTable[(i + 128) & 511]) << i;
        EXPECT_EQ(SinTable[(i + 256) & 511], -SinTable[i]) << i;
        EXPECT_EQ(SinTable[(256 - i) & 511], SinTable[i]) << i;
        EXPECT_GE(SinTable[i], -65536);
        EXPECT_LE(SinTable[i], 65536);
    }
}

TEST_F(TrigTables, EntriesAreRoundedNotTruncated) {
    // Truncation toward zero differs from rounding in many entries; index 3 is the first cosine one.
    int differing = 0;
    for (int i = 0; i < kAngleCount; ++i) {
        const double c = std::cos(std::numbers::pi * i / 256.0) * 65536.0;
        EXPECT_EQ(CosTable[i], static_cast<int32_t>(std::lround(c))) << i;
        if (CosTable[i] != static_cast<int32_t>(c)) {
            ++differing;
        }
    }
    EXPECT_GT(differing, 100);
    EXPECT_EQ(CosTable[3], static_cast<int32_t>(std::cos(3 * std::numbers::pi / 256) * 65536.0) + 1);
}
