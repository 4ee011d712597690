// best_times.h -- the fastest time of each level and of each whole game, kept in the data folder
#pragma once

#include <cstddef>
#include <cstdint>

// The file "best-times.txt" in the data folder: one line per entry,
//   level CRC FRAMES     the fastest time of the level whose file bytes have CRC-32 CRC
//   game CRC FRAMES      the fastest whole game, from its first level to its end; CRC is the
//                        CRC-32 of the CRC-32s of its levels, in the order played, little-endian
// CRC is eight hexadecimal digits, FRAMES the time in frames of 16 ms (at least 1).
inline constexpr char kBestTimesFile[] = "best-times.txt";

enum class BestKind : uint8_t {
    kLevel,
    kGame,
};

struct BestTimeEntry {
    BestKind kind;
    uint32_t crc;
    uint32_t frames;
};

inline constexpr int32_t kMaxBestTimes = 512;
// The longest line: "level 01234567 4294967295\n".
inline constexpr size_t kBestTimeLineBytes = 26;
inline constexpr size_t kBestTimesTextCapacity = kMaxBestTimes * kBestTimeLineBytes;

struct BestTimesRecord {
    BestTimeEntry entries[kMaxBestTimes];
    int32_t count;
};

// The entries of the file's text. A line that does not read as an entry is skipped, and so is
// every entry past kMaxBestTimes; of two lines with one key the faster counts.
void ParseBestTimes(const char* text, size_t size, BestTimesRecord& times);

// The text of the entries, one line each; returns its length (at most kBestTimesTextCapacity).
size_t FormatBestTimes(const BestTimesRecord& times, char* text);

// The fastest time kept for the key, 0 for none.
uint32_t BestTimeOf(const BestTimesRecord& times, BestKind kind, uint32_t crc);

// Keeps `frames` as the key's best when none is kept or it is faster; true when it was kept.
// With the table full a new key is not kept.
bool KeepBestTime(BestTimesRecord& times, BestKind kind, uint32_t crc, uint32_t frames);

// At a tally: compares the level's time (and after the last level of a game played from its
// first level, the game's) with the file's, puts the best in GameRun and writes a new best back.
// Nothing happens while no data folder is known, or for the built-in level.
void NoteBestTimes();
