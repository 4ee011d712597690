// demo_file.h -- the demo format: one text line per frame telling what the player asked for
#pragma once

#include <cstddef>
#include <cstdint>

#include "player/input_record.h"

// A demo is a keys file of murvo-shot with three additions:
// - A line whose first character other than a blank is '#' is a comment, not a frame.
// - Besides NAME (the key is down; "pressed since the previous query" is set exactly when the
//   previous frame's line did not hold it down), a key may be written NAME:down, NAME:pressed or
//   NAME:down+pressed for results that rule does not give: NAME:pressed is a key pressed and
//   released between two frames, NAME:down+pressed one released and pressed again between them.
// - Turn:N turns the view by N angle units (512 per turn, positive to the right) in that frame,
//   as a mouse, a pad or touch does; N is a whole number, optionally signed.
// Line i (counting frames only) holds the keys of frame i, separated by blanks (spaces, tabs, a
// carriage return); names are case-insensitive; frames past the last line hold no key.
// The keys are read with the default bindings (W, Up, S, Down, A, D, Left, Right, E, Space,
// Shift, M, Esc): a demo tells what the player asked for, whatever keys they used for it.

// One frame of the input record: bit a is held[a], kDemoMinimapPressedBit minimapPressed.
struct DemoFrame {
    uint32_t actions;
    int32_t turn;
    bool operator==(const DemoFrame&) const = default;
};
inline constexpr uint32_t kDemoMinimapPressedBit = 1u << kInputActionCount;
inline constexpr DemoFrame kDemoNoKeys{0, 0};

// The key names a demo may hold, and the action of each.
inline constexpr int32_t kDemoKeyCount = 13;
extern const char* const kDemoKeyNames[kDemoKeyCount];

// The largest demo file the game and murvo-shot read: about four days of frames.
inline constexpr size_t kMaxDemoMiB = 64;
inline constexpr size_t kMaxDemoBytes = kMaxDemoMiB * 1024u * 1024u;

// The first line of every recorded demo.
inline constexpr char kDemoHeader[] = "# murvo3d demo: one line per frame, the keys held in it\n";

// The longest line FormatDemoLine writes, its newline included.
inline constexpr size_t kDemoLineCapacity = 256;

// A frame of a window without focus is empty: nothing asked for there did anything.
DemoFrame DemoFrameFromInput(const PlayerInputRecord& input);
void InputFromDemoFrame(DemoFrame frame, PlayerInputRecord& input);

// Writes the line of `frame`, newline included, in its shortest form given the previous frame;
// returns its length (at most kDemoLineCapacity).
size_t FormatDemoLine(DemoFrame frame, DemoFrame previous, char* line);

// Where and why a demo does not parse: 1-based line and column of the offending word.
struct DemoParseError {
    uint32_t line;
    uint32_t column;
    size_t wordOffset;  // the word in the text
    size_t wordLength;
    const char* reason;
};

// Reads a demo's frames one at a time from its text, which stays their only copy: a frame held
// for playing costs no more than its line.
struct DemoReader {
    const char* text;
    size_t size;
    size_t at;              // where the next line starts
    uint32_t line;          // the lines read so far
    uint32_t previousKeys;  // the query results of the previous frame, for the pressed rule
};

void StartDemoReader(const char* text, size_t size, DemoReader& reader);

// The next frame of the text. False at its end (error.reason null) and at a line that does not
// parse (error set; the reader then stays at the end).
bool ReadDemoFrame(DemoReader& reader, DemoFrame& frame, DemoParseError& error);

// Parses the whole text. With `frames` null it only counts the frames; otherwise it stores at
// most `capacity` of them. `count` is the number of frames in the text.
bool ParseDemoText(const char* text, size_t size, DemoFrame* frames, size_t capacity,
                   size_t& count, DemoParseError& error);
