// zip_reader.h -- reads a game file (a zip) whole from memory, refusing it when any entry is hostile
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "world/game_file.h"

// The bounds of a game file: what is read, how many entries, and what they may inflate to.
inline constexpr size_t kMaxGameFileBytes = 64u << 20;
inline constexpr size_t kMaxGameFileEntries = 1024;
inline constexpr uint64_t kMaxGameEntryBytes = 16u << 20;
inline constexpr uint64_t kMaxGameContentBytes = 64u << 20;
inline constexpr size_t kMaxGameEntryNameBytes = 255;

// Inflates every file of the zip in `bytes` into `contents` (folder entries are dropped). The
// whole file is refused, with one line in `error` naming the entry and the fault and `contents`
// left empty, when any entry is hostile: a path that is absolute, climbs out with "..", holds a
// backslash, a drive or a control character; a name given twice (in any case of letters);
// encryption or a method other than stored and deflate; a local header that disagrees with the
// central directory; entries that overlap; data past the end; sizes or a CRC-32 that do not
// match the bytes; more than the bounds above.
bool ReadGameFile(const uint8_t* bytes, size_t size, GameFileContents& contents, std::string& error);
