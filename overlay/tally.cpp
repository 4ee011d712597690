// tally.cpp -- draws the tally box centred over the picture, one line of the engine's font each
#include "overlay/tally.h"

#include <cstdint>

#include "core/engine_state.h"
#include "overlay/primitives.h"
#include "overlay/text.h"
#include "overlay/text_line.h"
#include "world/level_goals.h"

namespace {

// Gathers the tally as a list of coloured lines before drawing any of it, because the box can be
// sized and centred only once the number of lines and the longest one are known. DrawTally does
// nothing outside the tally phase. In it, GatherLines rebuilds the shared Tally record from the
// goals, progress and run records, and then backdrop, frame and text are painted in that order,
// later steps covering earlier ones.
constexpr int32_t kMaxTallyLines = 10;
constexpr int32_t kLineSpacing = 14;
constexpr int32_t kBoxMargin = 10;
constexpr uint32_t kBackdropColor = 0x00101010u;
constexpr uint32_t kFrameColor = 0x00FFD000u;
constexpr uint32_t kHeadingColor = 0x00FFFF00u;
constexpr uint32_t kTextColor = 0x00FFFFFFu;
constexpr uint32_t kHintColor = 0x0000FF00u;

struct TallyLine {
    TextLine line;
    uint32_t color;
};

struct TallyLinesRecord {
    TallyLine lines[kMaxTallyLines];
    int32_t count;
};

TallyLinesRecord Tally;

// Hands out the next entry, emptied first because Tally still holds the text of the previous call.
// The caller must stay within kMaxTallyLines: GatherLines adds nine lines at most, when both bests
// are known and the last level has items.
TextLine& NewLine(uint32_t color) {
    TallyLine& entry = Tally.lines[Tally.count++];
    ClearLine(entry.line);
    entry.color = color;
    return entry.line;
}

// "BEST 0:09.50", and " NEW" when this run set it; no line while no best is known.
void AddBestLine(const char* label, uint32_t best, uint8_t isNew) {
    if (best == 0) {
        return;
    }
    TextLine& line = NewLine(kTextColor);
    AppendText(line, label);
    AppendFrameTime(line, best);
    if (isNew != 0) {
        AppendText(line, " NEW");
    }
}

void GatherLines() {
    Tally.count = 0;
    TextLine& name = NewLine(kHeadingColor);
    if (LevelGoals.name[0] != '\0') {
        AppendText(name, LevelGoals.name);
    } else {
        AppendText(name, "LEVEL ");
        AppendNumber(name, static_cast<uint32_t>(GameRun.levelNumber));
    }
    TextLine& time = NewLine(kTextColor);
    AppendText(time, "TIME ");
    AppendFrameTime(time, LevelProgress.frames);
    if (LevelGoals.parSeconds != 0) {
        AppendText(time, "  PAR ");
        AppendSeconds(time, LevelGoals.parSeconds);
    }
    AddBestLine("BEST ", GameRun.levelBest, GameRun.levelBestNew);
    if (LevelProgress.itemCount != 0) {
        TextLine& items = NewLine(kTextColor);
        AppendText(items, "ITEMS ");
        AppendCount(items, LevelProgress.itemsTaken, LevelProgress.itemCount);
    }
    // A level with others to follow ends its list here, so the totals below appear only after the
    // last one.
    if (GameRun.lastLevel == 0) {
        AppendText(NewLine(kHintColor), "Press a key to go on");
        return;
    }
    TextLine& totalTime = NewLine(kTextColor);
    AppendText(totalTime, "TOTAL TIME ");
    AppendFrameTime(totalTime, GameRun.totalFrames);
    AddBestLine("BEST TOTAL ", GameRun.gameBest, GameRun.gameBestNew);
    TextLine& totalItems = NewLine(kTextColor);
    AppendText(totalItems, "TOTAL ITEMS ");
    AppendCount(totalItems, GameRun.totalItemsTaken, GameRun.totalItems);
    AppendText(NewLine(kHeadingColor), "THE END");
    AppendText(NewLine(kHintColor), "Esc: Exit");
}

}  // namespace

void DrawTally() {
    if (GameRun.phase != GamePhase::kTally) {
        return;
    }
    GatherLines();
    int32_t widest = 0;
    for (int32_t i = 0; i < Tally.count; ++i) {
        widest = Tally.lines[i].line.length > widest ? Tally.lines[i].line.length : widest;
    }
    const int32_t width = widest * kGlyphPitch + 2 * kBoxMargin;
    // The last line needs its 8 glyph rows but not the 6 blank ones below them: four lines give 4
    // * 14 + 20 - 6 = 70 rows, so top is (240 - 70) / 2 = 85.
    const int32_t height = Tally.count * kLineSpacing + 2 * kBoxMargin - (kLineSpacing - kGlyphPitch);
    const int32_t left = (kScreenWidth - width) / 2;
    const int32_t top = (kScreenHeight - height) / 2;
    FillBox(left, top, width, height, kBackdropColor);
    OutlineBox(left, top, width, height, kFrameColor);
    for (int32_t i = 0; i < Tally.count; ++i) {
        const TallyLine& entry = Tally.lines[i];
        // Centred by its own length, not the widest: 20 characters start at (320 - 160) / 2 = 80.
        const int32_t lineLeft = (kScreenWidth - entry.line.length * kGlyphPitch) / 2;
        DrawString(lineLeft, top + kBoxMargin + i * kLineSpacing, entry.line.text, entry.color);
    }
}
