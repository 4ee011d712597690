// window_records_test.cpp -- the window context starts empty; the header describes the framebuffer
#include <gtest/gtest.h>

#include <cstring>

#include "core/window_records.h"

// Checks the window records as they stand before any window exists: null handles, and a bitmap
// header for rows of 320 four-byte pixels. Nothing is reset first, so earlier code must not have
// filled in the handles.
TEST(WindowRecords, WindowContextStartsNull) {
    EXPECT_EQ(WindowContext.windowHandle, nullptr);
    EXPECT_EQ(WindowContext.deviceContext, nullptr);
    EXPECT_EQ(WindowContext.moduleHandle, nullptr);
}

TEST(WindowRecords, PresentInfoIsATopDown32BitHeaderOf320By240) {
    const BITMAPINFOHEADER& header = PresentInfo.bmiHeader;
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 320);
    EXPECT_EQ(header.biHeight, -240) << "negative: the first row in memory is the top row";
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 32);
    // Zero is BI_RGB, uncompressed pixels, and for that format biSizeImage may stay zero.
    EXPECT_EQ(header.biCompression, 0u);
    EXPECT_EQ(header.biSizeImage, 0u);
    EXPECT_EQ(header.biXPelsPerMeter, 0);
    EXPECT_EQ(header.biYPelsPerMeter, 0);
    EXPECT_EQ(header.biClrUsed, 0u);
    EXPECT_EQ(header.biClrImportant, 0u);
    const unsigned char zero[4] = {0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&PresentInfo.bmiColors[0], zero, sizeof zero), 0);
}
