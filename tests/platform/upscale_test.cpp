// upscale_test.cpp -- the nearest upscale by whole factors: blocks, offsets, clipping, pitch, top byte
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/upscale.h"

namespace {

// Each test fills a target with a marker colour, upscales a small picture into it and compares the
// whole buffer, so a stray write shows up as clearly as a wrong pixel. Drawn pixels have a zero
// top byte and the marker does not, so the two cannot be confused. Hand-written tables cover
// offsets, clipping and row padding, and a last sweep checks many row lengths against a simple
// per-pixel formula.
constexpr uint32_t kUntouched = 0xDEADBEEFu;

// The source height is not stored: the test divides the number of source pixels by `sourceWidth`,
// so `source` must hold whole rows.
struct UpscaleCase {
    const char* name;
    std::vector<uint32_t> source;
    int32_t sourceWidth;
    int32_t scale;
    int32_t targetWidth;
    int32_t targetHeight;
    int32_t offsetX;
    int32_t offsetY;
    std::vector<uint32_t> expected;  // targetWidth x targetHeight, row by row
};

// These colours have a zero top byte, so the same names serve as source pixels and as expected
// output.
constexpr uint32_t A = 0x00112233u;
constexpr uint32_t B = 0x00445566u;
constexpr uint32_t C = 0x00778899u;
constexpr uint32_t D = 0x00AABBCCu;
constexpr uint32_t U = kUntouched;

// With scale 3 and offset -2, target column x shows source column (x + 2) / 3: column 0 gives 0
// and columns 1 to 3 give 1, hence A, B, B, B. Rows use (y + 1) / 3, so the lower source row
// starts at row 2.
const UpscaleCase kCases[] = {
    {"ScaleOneCopiesAndClearsTheTopByte", {0xFF112233u, 0x80445566u}, 2, 1, 2, 1, 0, 0, {A, B}},
    {"FourTimesMakesFourByFourBlocks", {A, B}, 2, 4, 8, 4, 0, 0,
     {A, A, A, A, B, B, B, B,  A, A, A, A, B, B, B, B,
      A, A, A, A, B, B, B, B,  A, A, A, A, B, B, B, B}},
    {"OffsetLeavesTheRestAlone", {A, B, C, D}, 2, 2, 6, 5, 1, 1,
     {U, U, U, U, U, U,
      U, A, A, B, B, U,
      U, A, A, B, B, U,
      U, C, C, D, D, U,
      U, C, C, D, D, U}},
    {"RightAndBottomEdgesCutTheBlocks", {A, B, C, D}, 2, 3, 4, 4, 0, 0,
     {A, A, A, B,
      A, A, A, B,
      A, A, A, B,
      C, C, C, D}},
    {"NegativeOffsetCutsTheTopLeft", {A, B, C, D}, 2, 3, 4, 4, -2, -1,
     {A, B, B, B,
      A, B, B, B,
      C, D, D, D,
      C, D, D, D}},
    {"PictureWhollyOutsideDrawsNothing", {A}, 1, 4, 2, 2, 2, 0, {U, U, U, U}},
    {"ScaleBelowOneDrawsNothing", {A}, 1, 0, 2, 1, 0, 0, {U, U}},
};

class UpscaleCases : public ::testing::TestWithParam<UpscaleCase> {};

}  // namespace

TEST_P(UpscaleCases, WritesTheExpectedTarget) {
    const UpscaleCase& c = GetParam();
    std::vector<uint32_t> target(static_cast<size_t>(c.targetWidth * c.targetHeight), kUntouched);
    const int32_t sourceHeight = static_cast<int32_t>(c.source.size()) / c.sourceWidth;
    // The last target field is the pitch in bytes, hence the width times 4; here rows follow each
    // other without padding.
    UpscaleNearest({c.source.data(), c.sourceWidth, sourceHeight}, c.scale,
                   {target.data(), c.targetWidth, c.targetHeight, c.targetWidth * 4}, c.offsetX, c.offsetY);
    EXPECT_EQ(target, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Upscale, UpscaleCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<UpscaleCase>& info) { return info.param.name; });

// A target narrower than one block, the picture's top-left above and left of it: only the part
// of the first blocks under the target is drawn, and the padding beyond each row stays untouched.
TEST(Upscale, NegativeOffsetIntoATargetNarrowerThanOneBlock) {
    const uint32_t source[] = {A, B, C, D};
    // Rows are 4 pixels apart but only 2 are drawable, so the last two of each row must keep the
    // marker.
    constexpr int32_t kPitchPixels = 4;
    struct Case {
        int32_t offset;
        std::vector<uint32_t> expected;
    };
    // The offset applies to both axes. At -6, columns 0 and 1 map to (x + 6) / 4 = 1 and rows 0
    // and 1 likewise, giving D; row 2 maps to 2, past the two source rows, and stays untouched.
    const Case cases[] = {
        {-1, {A, A, U, U, A, A, U, U, A, A, U, U}},
        {-3, {A, B, U, U, C, D, U, U, C, D, U, U}},
        {-6, {D, D, U, U, D, D, U, U, U, U, U, U}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> target(kPitchPixels * 3, kUntouched);
        UpscaleNearest({source, 2, 2}, 4, {target.data(), 2, 3, kPitchPixels * 4}, c.offset, c.offset);
        EXPECT_EQ(target, c.expected) << "offset " << c.offset;
    }
}

// The picture fills 4 of the 5 pixels in each row, so indexes 4 and 9 are padding.
TEST(Upscale, RowsLieOnePitchApartAndThePaddingStaysUntouched) {
    const uint32_t source[] = {A, B};
    constexpr int32_t kPitchPixels = 5;
    std::vector<uint32_t> target(kPitchPixels * 2, kUntouched);
    UpscaleNearest({source, 2, 1}, 2, {target.data(), 4, 2, kPitchPixels * 4}, 0, 0);
    EXPECT_EQ(target, (std::vector<uint32_t>{A, A, B, B, U, A, A, B, B, U}));
}

// Rows of every length up to three rounds of the wide path, at the engine's 4x and at 5x: each
// output pixel is the source pixel under it.
TEST(Upscale, EveryRowLengthMatchesTheSourcePixelUnderEachOutputPixel) {
    for (const int32_t scale : {4, 5}) {
        for (int32_t width = 1; width <= 50; ++width) {
            constexpr int32_t kHeight = 2;
            std::vector<uint32_t> source(static_cast<size_t>(width * kHeight));
            for (size_t i = 0; i < source.size(); ++i) {
                // Each pixel carries its number in both the top and the lowest byte: the fifth is
                // 0x05000005 and must come out as 0x00000005. At most 100 pixels are made, so the
                // numbers fit a byte and stay distinct.
                source[i] = 0x01000001u * static_cast<uint32_t>(i + 1);
            }
            const int32_t targetWidth = width * scale;
            std::vector<uint32_t> target(static_cast<size_t>(targetWidth * kHeight * scale), kUntouched);
            UpscaleNearest({source.data(), width, kHeight}, scale,
                           {target.data(), targetWidth, kHeight * scale, targetWidth * 4}, 0, 0);
            for (int32_t y = 0; y < kHeight * scale; ++y) {
                for (int32_t x = 0; x < targetWidth; ++x) {
                    // The division by `scale` must come before the multiplication by `width`. At
                    // scale 4 and width 3, output (9, 5) reads source index 1 * 3 + 2 = 5.
                    const uint32_t under = source[static_cast<size_t>(y / scale * width + x / scale)];
                    ASSERT_EQ(target[static_cast<size_t>(y * targetWidth + x)], under & 0x00FFFFFFu)
                        << "scale " << scale << " width " << width << " at " << x << "," << y;
                }
            }
        }
    }
}
