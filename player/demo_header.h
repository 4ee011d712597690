// demo_header.h -- the `#` lines a recorded demo starts with: what it was recorded on
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine_state.h"
#include "player/settings.h"

// After the demo's first line come "# NAME: VALUE" lines, one per field, before the first frame:
//   # program: murvo3d 1.2.0
//   # level: crc32 1a2b3c4d        (or "built-in"): the first level of the chain, map.dat,
//                                  followed by ", level N" for a game started at its N-th level
//   # pack: crc32 5e6f7a8b         (or "built-in")
//   # settings: keys=W+Up,S+Down,A,D,Left,Right,E+Space,Shift,M,Esc always-run=0 mouse.turn=1 ...
// Being comments, they leave the frames as they are for every reader of demos.
enum DemoHeaderField : int32_t {
    kDemoHeaderProgram,
    kDemoHeaderLevel,
    kDemoHeaderPack,
    kDemoHeaderSettings,
    kDemoHeaderFieldCount,
};

// The names in the file, and what a warning calls each.
extern const char* const kDemoHeaderFieldNames[kDemoHeaderFieldCount];
extern const char* const kDemoHeaderFieldTitles[kDemoHeaderFieldCount];

// The longest value kept, its terminating zero included; longer values are cut.
inline constexpr size_t kDemoHeaderValueCapacity = 512;
// The most FormatDemoHeader writes.
inline constexpr size_t kDemoHeaderTextCapacity =
    kDemoHeaderFieldCount * (kDemoHeaderValueCapacity + 16);

struct DemoHeaderRecord {
    char values[kDemoHeaderFieldCount][kDemoHeaderValueCapacity];
    uint8_t present[kDemoHeaderFieldCount];
};

// The header of the game as it is loaded: `program` is the program and version
// ("murvo3d 1.2.0"), then the level and pack of `assets` (the level the chain's first) and the
// level of the chain the game starts at, and the settings that change a frame.
void DescribeLoadedGame(const char* program, const AssetIdentityRecord& assets,
                        const GameSettingsRecord& settings, DemoHeaderRecord& header,
                        int32_t startLevel = 1);

// One "# NAME: VALUE" line per present field; returns the length written.
size_t FormatDemoHeader(const DemoHeaderRecord& header, char* text);

// The header fields among the comment lines before a demo's first frame. A field given twice
// keeps its first value; control characters in a value read as '?'. A demo without them has
// no field present.
void ParseDemoHeader(const char* text, size_t size, DemoHeaderRecord& header);

// Bit f is set for each field f that both headers hold with different values.
uint32_t DemoHeaderMismatches(const DemoHeaderRecord& recorded, const DemoHeaderRecord& loaded);
