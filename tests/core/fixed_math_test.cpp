// fixed_math_test.cpp -- the product rule and the exact trigonometric tables
#include <gtest/gtest.h>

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

// Expected entries: 65536 sin(pi i / 256) and 65536 cos(pi i / 256) worked out to 40 digits with
// mpmath and rounded to the nearest whole number.
TEST_F(TrigTables, TellingEntries) {
    constexpr int32_t s = 46341;  // 65536 / sqrt(2) = 46340.950...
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
    // Each has a fraction of at least one half, so truncation would give the next value toward 0.
    struct Case {
        int i, sin, cos;
        const char* exact;
    };
    const Case cases[] = {
        {3, 2412, 65492, "2412.198, 65491.592"},
        {5, 4019, 65413, "4018.716, 65412.669"},
        {42, 32303, 57022, "32302.576, 57022.021"},
        {85, 56621, 33000, "56621.325, 32999.892"},
        {171, 56621, -33000, "56621.325, -32999.892"},
        {200, 41576, -50660, "41575.598, -50660.013"},
        {450, -45190, 47464, "-45189.729, 47464.257"},
        {500, -9616, 64827, "-9616.128, 64826.672"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SinTable[c.i], c.sin) << c.i << ": " << c.exact;
        EXPECT_EQ(CosTable[c.i], c.cos) << c.i << ": " << c.exact;
    }
}
