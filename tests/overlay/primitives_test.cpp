// primitives_test.cpp -- clipping of the pixel, filled box and outline primitives
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "core/engine_state.h"
#include "overlay/primitives.h"
#include "tests/support/engine_reset.h"

namespace {

constexpr uint32_t kInk = 0x00ABCDEFu;

class Primitives : public ::testing::Test {
protected:
    void SetUp() override { ResetEngineState(); }
};

uint32_t Pixel(int32_t x, int32_t y) {
    return Framebuffer[y * kScreenWidth + x];
}

int32_t CountInk() {
    return static_cast<int32_t>(std::count(std::begin(Framebuffer), std::end(Framebuffer), kInk));
}

struct Box {
    int32_t x, y, width, height;
};

// Inclusive column and row ranges; an empty range (first > last) means no pixel.
struct Visible {
    int32_t x0, x1, y0, y1;
};

// Exactly the pixels of `visible` have the ink.
void ExpectFilled(const Box& b, const Visible& visible) {
    int32_t wrong = 0;
    for (int32_t y = 0; y < kScreenHeight; ++y) {
        for (int32_t x = 0; x < kScreenWidth; ++x) {
            const bool inside =
                x >= visible.x0 && x <= visible.x1 && y >= visible.y0 && y <= visible.y1;
            wrong += (Pixel(x, y) == kInk) != inside;
        }
    }
    EXPECT_EQ(wrong, 0) << "box " << b.x << "," << b.y << " " << b.width << "x" << b.height;
}

constexpr Visible kNothing{1, 0, 1, 0};

}  // namespace

TEST_F(Primitives, PlotPixelWritesOnlyInsideThePicture) {
    const int32_t outside[][2] = {{-1, 0},        {320, 0},       {0, -1},        {0, 240},
                                  {INT32_MIN, 0}, {INT32_MAX, 0}, {0, INT32_MIN}, {0, INT32_MAX}};
    for (const auto& p : outside) {
        PlotPixel(p[0], p[1], kInk);
    }
    EXPECT_EQ(CountInk(), 0);
    PlotPixel(0, 0, kInk);
    PlotPixel(319, 239, kInk);
    PlotPixel(17, 5, 0xFF123456u);
    EXPECT_EQ(Pixel(0, 0), kInk);
    EXPECT_EQ(Pixel(319, 239), kInk);
    EXPECT_EQ(Pixel(17, 5), 0xFF123456u) << "colours are stored unchanged";
    EXPECT_EQ(CountInk(), 2);
}

TEST_F(Primitives, FillBoxFillsTheVisiblePartOnly) {
    struct Case {
        Box box;
        Visible visible;
    };
    const Case cases[] = {
        {{0, 215, 320, 25}, {0, 319, 215, 239}},      // the help bar: rows 215-239, full width
        {{10, 20, 30, 40}, {10, 39, 20, 59}},         // wholly inside
        {{-5, 10, 20, 20}, {0, 14, 10, 29}},          // over the left edge
        {{310, 10, 20, 20}, {310, 319, 10, 29}},      // over the right edge
        {{10, -7, 20, 20}, {10, 29, 0, 12}},          // over the top edge
        {{10, 230, 20, 20}, {10, 29, 230, 239}},      // over the bottom edge
        {{-10, -10, 400, 300}, {0, 319, 0, 239}},     // over all four edges
        {{-30, 10, 30, 5}, kNothing},                 // ends just left of the picture
        {{-30, 10, 31, 5}, {0, 0, 10, 14}},           // reaches its first column
        {{320, 10, 5, 5}, kNothing},                  // starts just right of it
        {{319, 239, 5, 5}, {319, 319, 239, 239}},     // starts in its last pixel
        {{10, -5, 5, 5}, kNothing},                   // ends just above it
        {{10, 240, 5, 5}, kNothing},                  // starts just below it
        {{5, 5, 0, 10}, kNothing},                    // no width
        {{5, 5, 10, 0}, kNothing},                    // no height
        {{5, 5, -3, 10}, kNothing},                   // negative width
        {{5, 5, 10, -3}, kNothing},                   // negative height
        {{0, 0, INT32_MAX, INT32_MAX}, {0, 319, 0, 239}},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, kNothing},  // ends at (-1, -1)
        {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, kNothing},
        {{INT32_MIN, 0, -1, 10}, kNothing},
        {{-100, 3, INT32_MAX, 1}, {0, 319, 3, 3}},
    };
    for (const Case& c : cases) {
        ResetEngineState();
        FillBox(c.box.x, c.box.y, c.box.width, c.box.height, kInk);
        ExpectFilled(c.box, c.visible);
    }
}

TEST_F(Primitives, OutlineBoxDrawsTheMinimapFrameExactly) {
    OutlineBox(250, 10, 66, 66, kInk);
    int32_t wrong = 0;
    for (int32_t y = 0; y < kScreenHeight; ++y) {
        for (int32_t x = 0; x < kScreenWidth; ++x) {
            const bool onVertical = (x == 250 || x == 315) && y >= 10 && y <= 75;
            const bool onHorizontal = (y == 10 || y == 75) && x >= 250 && x <= 315;
            wrong += (Pixel(x, y) == kInk) != (onVertical || onHorizontal);
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(CountInk(), 4 * 65);
}

// Each case lists the exact set of pixels drawn, as column and row ranges (inclusive).
TEST_F(Primitives, OutlineBoxDegenerateAndClippedShapes) {
    struct Span {
        int32_t x0, x1, y0, y1;
    };
    struct Case {
        const char* what;
        Box box;
        int32_t spanCount;
        Span spans[4];
    };
    const Case cases[] = {
        {"width 1: one column", {7, 3, 1, 5}, 1, {{7, 7, 3, 7}}},
        {"height 1: one row", {7, 3, 5, 1}, 1, {{7, 11, 3, 3}}},
        {"1 x 1: one pixel", {7, 3, 1, 1}, 1, {{7, 7, 3, 3}}},
        {"width 0: columns x and x - 1 only", {7, 3, 0, 4}, 2, {{7, 7, 3, 6}, {6, 6, 3, 6}}},
        {"width -2: columns x and x - 3", {7, 3, -2, 4}, 2, {{7, 7, 3, 6}, {4, 4, 3, 6}}},
        {"height 0: rows y and y - 1 only", {7, 3, 4, 0}, 2, {{7, 10, 3, 3}, {7, 10, 2, 2}}},
        {"height -1: rows y and y - 2", {7, 3, 4, -1}, 2, {{7, 10, 3, 3}, {7, 10, 1, 1}}},
        {"over the top-left corner", {-2, -3, 6, 8}, 2, {{3, 3, 0, 4}, {0, 3, 4, 4}}},
        {"over the bottom-right corner",
         {316, 236, 10, 10},
         2,
         {{316, 316, 236, 239}, {316, 319, 236, 236}}},
        {"huge: only the top row and left column show",
         {0, 0, INT32_MAX, INT32_MAX},
         2,
         {{0, 319, 0, 0}, {0, 0, 0, 239}}},
        {"x + width - 1 below INT32_MIN draws nothing", {INT32_MIN, 0, -1, 5}, 0, {}},
        {"y + height - 1 below INT32_MIN draws nothing", {0, INT32_MIN, 5, -1}, 0, {}},
    };
    for (const Case& c : cases) {
        ResetEngineState();
        OutlineBox(c.box.x, c.box.y, c.box.width, c.box.height, kInk);
        int32_t wrong = 0;
        for (int32_t y = 0; y < kScreenHeight; ++y) {
            for (int32_t x = 0; x < kScreenWidth; ++x) {
                bool expected = false;
                for (int32_t i = 0; i < c.spanCount; ++i) {
                    const Span& s = c.spans[i];
                    expected = expected || (x >= s.x0 && x <= s.x1 && y >= s.y0 && y <= s.y1);
                }
                wrong += (Pixel(x, y) == kInk) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << c.what;
    }
}
