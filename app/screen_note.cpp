// screen_note.cpp -- draws the one-second note in lines that fit the picture, above the HUD's line
#include "app/screen_note.h"

#include <cstdio>

#include "app/shell_records.h"
#include "core/engine_state.h"
#include "core/ticks.h"
#include "overlay/font.h"
#include "overlay/primitives.h"
#include "overlay/text.h"
#include "platform/winapi.h"

namespace {

// Keeps one short message on screen for a limited time. ShowScreenNote stores the text and its
// start tick in the shared ScreenNote record, so a newer note replaces the older one and restarts
// the time. DrawScreenNote checks the age on each call, splits the text into lines again and draws
// them, so it has to run after whatever else paints the frame.
constexpr int32_t kNoteTop = 200;
constexpr int32_t kNoteMargin = 3;
constexpr int32_t kLineSpacing = kGlyphHeight + 2;
constexpr int32_t kLineCapacity = (kScreenWidth - 2 * kNoteMargin) / kGlyphPitch - 1;
// Sizes the line array; the splitter stops at this count and drops any text left over.
constexpr int32_t kMaxLines = kScreenNoteCapacity / kLineCapacity + 2;
constexpr uint32_t kNoteColor = 0x00FFFFFFu;
constexpr uint32_t kNoteBackdropColor = 0x00101010u;

// A range of characters within the note's text, not a copy of it.
struct NoteLine {
    int32_t start;
    int32_t length;
};

// Breaks the text at the last blank that keeps a line within kLineCapacity characters, or in
// the middle of a word longer than a line.
int32_t SplitIntoLines(const char* text, NoteLine (&lines)[kMaxLines]) {
    int32_t count = 0;
    int32_t start = 0;
    while (text[start] != '\0' && count < kMaxLines) {
        int32_t length = 0;
        int32_t lastBlank = -1;
        while (text[start + length] != '\0' && length < kLineCapacity) {
            if (text[start + length] == ' ') {
                lastBlank = length;
            }
            ++length;
        }
        int32_t next = start + length;
        // Steps back to the last blank only if the cut falls inside a word. With room for 8
        // characters, "Game saved" first takes "Game sav", then falls back to "Game", and the next
        // line starts at "saved". A blank at position 0 is no use as a break, as it would leave an
        // empty line.
        if (text[next] != '\0' && text[next] != ' ' && lastBlank > 0) {
            length = lastBlank;
            next = start + lastBlank;
        }
        lines[count++] = {start, length};
        // The blanks at a break belong to neither line, so they do not shift the centring.
        while (text[next] == ' ') {
            ++next;
        }
        start = next;
    }
    return count;
}

}  // namespace

void ShowScreenNote(const char* text) {
    // Passing the text through "%s" keeps a percent sign in it from being read as a format; longer
    // text is cut and still terminated.
    std::snprintf(ScreenNote.text, sizeof ScreenNote.text, "%s", text);
    ScreenNote.shown = 1;
    ScreenNote.tick = GetTickCount();
}

void DrawScreenNote() {
    if (ScreenNote.shown == 0) {
        return;
    }
    if (TicksSince(GetTickCount(), ScreenNote.tick) >= static_cast<int32_t>(kScreenNoteMs)) {
        // Expiry clears the flag, so later calls return at once and a wrapped tick count cannot
        // bring the note back.
        ScreenNote.shown = 0;
        return;
    }
    NoteLine lines[kMaxLines];
    const int32_t count = SplitIntoLines(ScreenNote.text, lines);
    for (int32_t i = 0; i < count; ++i) {
        // Lines stack upwards from kNoteTop: of three, the first is two spacings higher and the
        // last is at 200.
        const int32_t top = kNoteTop - (count - 1 - i) * kLineSpacing;
        const int32_t width = lines[i].length * kGlyphPitch;
        const int32_t left = (kScreenWidth - width) / 2;
        FillBox(left - kNoteMargin, top - kNoteMargin, width + 2 * kNoteMargin,
                kGlyphHeight + 2 * kNoteMargin, kNoteBackdropColor);
        for (int32_t c = 0; c < lines[i].length; ++c) {
            // The cast keeps character codes above 127 from becoming negative glyph numbers.
            DrawGlyph(left + c * kGlyphPitch, top, static_cast<uint8_t>(ScreenNote.text[lines[i].start + c]),
                      kNoteColor);
        }
    }
}
