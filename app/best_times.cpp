// best_times.cpp -- reads, keeps and writes the best times at each tally, in static storage
#include "app/best_times.h"

#include <cstdio>
#include <cstring>

#include "app/data_folder.h"
#include "core/engine_state.h"
#include "world/level_goals.h"

namespace {

// Keeps the fastest times in a text file and compares them with the run at each tally.
// NoteBestTimes drives it: it reads the file into static storage, ParseBestTimes turns the text
// into a table, KeepBestTime merges the new time, and FormatBestTimes turns the table back into
// text if something changed. Parsing adds its entries through KeepBestTime as well, so file lines
// and fresh times obey one rule: one entry per kind and CRC, holding the lower frame count.
constexpr const char* kKindWords[] = {"level", "game"};
// The words stand in the order of BestKind, since an index into them is cast to that enum and
// back; this count as an index means that no word matched.
constexpr int32_t kKindCount = 2;
constexpr int32_t kCrcDigits = 8;

struct BestTimesFileRecord {
    BestTimesRecord times;
    char text[kBestTimesTextCapacity];
};

BestTimesFileRecord BestTimesFile;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The word at `at` up to the next blank; `at` moves past it and the blanks after it.
size_t Word(const char* line, size_t length, size_t& at) {
    const size_t start = at;
    while (at < length && !IsBlank(line[at])) {
        ++at;
    }
    const size_t end = at;
    while (at < length && IsBlank(line[at])) {
        ++at;
    }
    return end - start;
}

// Gives -1 for a character that is no hexadecimal digit. Both cases are read, though
// FormatBestTimes writes lower case.
int32_t HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

bool ReadEntry(const char* line, size_t length, BestTimeEntry& entry) {
    size_t at = 0;
    while (at < length && IsBlank(line[at])) {
        ++at;
    }
    const char* kindWord = line + at;
    const size_t kindLength = Word(line, length, at);
    int32_t kind = 0;
    // Lengths are compared first, so memcmp stays within the line and "levels" does not pass for
    // "level".
    while (kind < kKindCount && !(std::strlen(kKindWords[kind]) == kindLength &&
                                  std::memcmp(kKindWords[kind], kindWord, kindLength) == 0)) {
        ++kind;
    }
    const char* crcWord = line + at;
    if (kind == kKindCount || Word(line, length, at) != kCrcDigits) {
        return false;
    }
    uint32_t crc = 0;
    for (int32_t i = 0; i < kCrcDigits; ++i) {
        const int32_t digit = HexDigit(crcWord[i]);
        if (digit < 0) {
            return false;
        }
        // Each digit pushes the earlier ones up four bits: 0000001f gives 1, then 1 * 16 + 15 =
        // 31.
        crc = crc << 4 | static_cast<uint32_t>(digit);
    }
    const char* framesWord = line + at;
    const size_t framesLength = Word(line, length, at);
    // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum. Word has already
    // passed trailing blanks, a carriage return among them, so an `at` short of the end means a
    // fourth word.
    if (framesLength == 0 || framesLength > 10 || at != length) {
        return false;
    }
    uint64_t frames = 0;
    for (size_t i = 0; i < framesLength; ++i) {
        if (framesWord[i] < '0' || framesWord[i] > '9') {
            return false;
        }
        frames = frames * 10 + static_cast<uint64_t>(framesWord[i] - '0');
    }
    // Zero is refused because BestTimeOf returns it for no entry.
    if (frames == 0 || frames > UINT32_MAX) {
        return false;
    }
    entry = {static_cast<BestKind>(kind), crc, static_cast<uint32_t>(frames)};
    return true;
}

}  // namespace

void ParseBestTimes(const char* text, size_t size, BestTimesRecord& times) {
    times.count = 0;
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && text[end] != '\n') {
            ++end;
        }
        BestTimeEntry entry;
        if (ReadEntry(text + at, end - at, entry)) {
            KeepBestTime(times, entry.kind, entry.crc, entry.frames);
        }
        at = end + 1;
    }
}

size_t FormatBestTimes(const BestTimesRecord& times, char* text) {
    size_t at = 0;
    for (int32_t i = 0; i < times.count; ++i) {
        const BestTimeEntry& entry = times.entries[i];
        const int written = std::snprintf(text + at, kBestTimesTextCapacity - at, "%s %08x %lu\n",
                                          kKindWords[static_cast<int32_t>(entry.kind)],
                                          static_cast<unsigned>(entry.crc),
                                          static_cast<unsigned long>(entry.frames));
        at += written > 0 ? static_cast<size_t>(written) : 0;
    }
    return at;
}

uint32_t BestTimeOf(const BestTimesRecord& times, BestKind kind, uint32_t crc) {
    for (int32_t i = 0; i < times.count; ++i) {
        if (times.entries[i].kind == kind && times.entries[i].crc == crc) {
            return times.entries[i].frames;
        }
    }
    return 0;
}

bool KeepBestTime(BestTimesRecord& times, BestKind kind, uint32_t crc, uint32_t frames) {
    for (int32_t i = 0; i < times.count; ++i) {
        BestTimeEntry& entry = times.entries[i];
        if (entry.kind == kind && entry.crc == crc) {
            if (frames >= entry.frames) {
                return false;
            }
            entry.frames = frames;
            return true;
        }
    }
    // Reached only for a new key: a full table can still improve the entries it has.
    if (times.count == kMaxBestTimes) {
        return false;
    }
    times.entries[times.count++] = {kind, crc, frames};
    return true;
}

void NoteBestTimes() {
    GameRun.levelBest = 0;
    GameRun.gameBest = 0;
    if (AssetIdentity.levelFromFile == 0 || DataFolder.path[0] == '\0') {
        return;
    }
    BestTimesRecord& times = BestTimesFile.times;
    uint32_t size = 0;
    // A missing file leaves `size` at 0 and counts as an empty table, while one too large gives
    // false with `size` above 0.
    const bool read = ReadDataFile(kBestTimesFile, BestTimesFile.text, sizeof BestTimesFile.text, size);
    // A file too large to read whole is never replaced by the part that was read.
    const bool writable = read || size == 0;
    ParseBestTimes(BestTimesFile.text, read ? size : 0, times);
    // The best is looked up after the merge so that it includes this run: with 500 kept, 450
    // frames give a best of 450 marked new, and 520 leave 500.
    bool changed = KeepBestTime(times, BestKind::kLevel, AssetIdentity.levelCrc, LevelProgress.frames);
    GameRun.levelBestNew = changed ? 1 : 0;
    GameRun.levelBest = BestTimeOf(times, BestKind::kLevel, AssetIdentity.levelCrc);
    if (GameRun.lastLevel != 0 && GameRun.firstLevel == 1) {
        const bool gameChanged =
            KeepBestTime(times, BestKind::kGame, GameRun.chainCrc, GameRun.totalFrames);
        GameRun.gameBestNew = gameChanged ? 1 : 0;
        GameRun.gameBest = BestTimeOf(times, BestKind::kGame, GameRun.chainCrc);
        changed = changed || gameChanged;
    }
    if (changed && writable) {
        // The text buffer can be overwritten here, as the table holds everything parsed from it.
        const size_t length = FormatBestTimes(times, BestTimesFile.text);
        WriteDataFile(kBestTimesFile, BestTimesFile.text, static_cast<uint32_t>(length));
    }
}
