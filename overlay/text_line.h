// text_line.h -- a line of text put together in place: words, numbers, counts and frame times
#pragma once

#include <cstdint>

inline constexpr int32_t kTextLineCapacity = 48;

// Always zero-terminated; what does not fit is cut off.
struct TextLine {
    char text[kTextLineCapacity];
    int32_t length;
};

void ClearLine(TextLine& line);
void AppendText(TextLine& line, const char* text);
// Decimal digits, no sign, no leading zeros.
void AppendNumber(TextLine& line, uint32_t value);
// "3/7".
void AppendCount(TextLine& line, int32_t done, int32_t total);
// Frames of 16 ms as minutes, seconds and hundredths: 0 frames "0:00.00", 3751 frames "1:00.01".
void AppendFrameTime(TextLine& line, uint32_t frames);
// Whole seconds as minutes and seconds: 90 seconds "1:30".
void AppendSeconds(TextLine& line, uint32_t seconds);
