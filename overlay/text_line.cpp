// text_line.cpp -- appends words, numbers and times to a fixed line, cutting what does not fit
#include "overlay/text_line.h"

namespace {

// Builds a line in a fixed buffer by sending every appended character through AppendCharacter,
// which alone checks the room left. Numbers and times are split into digits and go the same way,
// so an overlong line loses its tail but stays terminated. ClearLine must come first, since the
// appends rely on length.
constexpr uint32_t kFrameMs = 16;
constexpr uint64_t kMsPerHundredth = 10;
constexpr uint64_t kHundredthsPerSecond = 100;
constexpr uint32_t kSecondsPerMinute = 60;

void AppendCharacter(TextLine& line, char c) {
    // One byte is kept for the terminator, so a line holds at most 47 characters.
    if (line.length < kTextLineCapacity - 1) {
        line.text[line.length++] = c;
        line.text[line.length] = '\0';
    }
}

// Expects a value below 100; the callers pass remainders of 60 or 100.
void AppendTwoDigits(TextLine& line, uint32_t value) {
    AppendCharacter(line, static_cast<char>('0' + value / 10));
    AppendCharacter(line, static_cast<char>('0' + value % 10));
}

void AppendWide(TextLine& line, uint64_t value) {
    // The largest 64-bit value has 20 digits. They come out lowest first and are appended in
    // reverse.
    char digits[20];
    int32_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) {
        AppendCharacter(line, digits[--count]);
    }
}

}  // namespace

void ClearLine(TextLine& line) {
    line.text[0] = '\0';
    line.length = 0;
}

void AppendText(TextLine& line, const char* text) {
    for (int32_t i = 0; text[i] != '\0'; ++i) {
        AppendCharacter(line, text[i]);
    }
}

void AppendNumber(TextLine& line, uint32_t value) {
    AppendWide(line, value);
}

void AppendCount(TextLine& line, int32_t done, int32_t total) {
    AppendNumber(line, static_cast<uint32_t>(done));
    AppendCharacter(line, '/');
    AppendNumber(line, static_cast<uint32_t>(total));
}

void AppendFrameTime(TextLine& line, uint32_t frames) {
    // Widened first, as the product passes 32 bits from 2^28 frames on. 594 frames are 9504 ms,
    // 950 hundredths, "0:09.50".
    const uint64_t hundredths = uint64_t{frames} * kFrameMs / kMsPerHundredth;
    const uint64_t seconds = hundredths / kHundredthsPerSecond;
    AppendWide(line, seconds / kSecondsPerMinute);
    AppendCharacter(line, ':');
    AppendTwoDigits(line, static_cast<uint32_t>(seconds % kSecondsPerMinute));
    AppendCharacter(line, '.');
    AppendTwoDigits(line, static_cast<uint32_t>(hundredths % kHundredthsPerSecond));
}

void AppendSeconds(TextLine& line, uint32_t seconds) {
    AppendNumber(line, seconds / kSecondsPerMinute);
    AppendCharacter(line, ':');
    AppendTwoDigits(line, seconds % kSecondsPerMinute);
}
