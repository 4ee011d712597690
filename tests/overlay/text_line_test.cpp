// text_line_test.cpp -- lines put together from words, counts and times, cut at their capacity
#include <gtest/gtest.h>

#include <string>

#include "overlay/text_line.h"

TEST(TextLine, FrameTimesAreMinutesSecondsAndHundredthsOfSixteenMillisecondFrames) {
    struct Case {
        uint32_t frames;
        const char* text;
    };
    const Case cases[] = {
        {0, "0:00.00"},       {1, "0:00.01"},         {62, "0:00.99"},   {63, "0:01.00"},
        {3750, "1:00.00"},    {3751, "1:00.01"},      {225000, "60:00.00"},
        {4294967295u, "1145324:36.72"},
    };
    for (const Case& c : cases) {
        TextLine line;
        ClearLine(line);
        AppendFrameTime(line, c.frames);
        EXPECT_EQ(std::string(line.text), c.text) << c.frames;
    }
}

TEST(TextLine, WordsCountsAndSecondsFollowEachOther) {
    TextLine line;
    ClearLine(line);
    AppendText(line, "ITEMS ");
    AppendCount(line, 3, 7);
    AppendText(line, " PAR ");
    AppendSeconds(line, 90);
    AppendText(line, " ");
    AppendNumber(line, 0);
    EXPECT_EQ(std::string(line.text), "ITEMS 3/7 PAR 1:30 0");
    EXPECT_EQ(line.length, 20);
}

TEST(TextLine, WhatDoesNotFitIsCutOff) {
    TextLine line;
    ClearLine(line);
    std::string all;
    for (int i = 0; i < 10; ++i) {
        AppendText(line, "ABCDEFGH");
        all += "ABCDEFGH";
    }
    EXPECT_EQ(line.length, kTextLineCapacity - 1);
    EXPECT_EQ(std::string(line.text), all.substr(0, kTextLineCapacity - 1));
}
