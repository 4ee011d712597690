// wave_clip.h -- a WAVE file's PCM as one of the game's clips: mono, 16-bit, at the mixer's rate
#pragma once

#include <cstddef>
#include <cstdint>

// The file, all numbers little-endian:
//   0   4   "RIFF"
//   4   4   the bytes that follow (not relied on: the chunks end where the file does)
//   8   4   "WAVE"
//  12   ... chunks: a 4-byte id, a 4-byte size, that many bytes, and a pad byte after an odd size.
// "fmt " (at least 16 bytes) comes before "data": format 1 (PCM), channels 1 or 2, rate
// kMinWaveRate..kMaxWaveRate frames a second, bytes a second (not relied on), block align
// (channels * bits / 8), bits 8 (unsigned) or 16 (signed). "data" holds the frames; every other
// chunk is skipped. Two channels are mixed to one; any rate is resampled to the mixer's with a
// straight line between neighbouring samples. A sound longer than the clip's room is cut there.
inline constexpr uint32_t kWaveHeaderBytes = 12;
inline constexpr uint32_t kWaveChunkHeaderBytes = 8;
inline constexpr uint32_t kWaveFormatBytes = 16;
inline constexpr uint32_t kMinWaveRate = 1000;
inline constexpr uint32_t kMaxWaveRate = 192000;
// Bytes given, or a chunk that would run, past this are refused like any other bad sound file.
inline constexpr uint32_t kMaxSoundFileBytes = 16u << 20;

enum class WaveOutcome : uint8_t {
    kLoaded,
    kCannotOpen,
    kTooLarge,     // more bytes than kMaxSoundFileBytes, or a chunk running past them
    kNotWave,      // no "RIFF" ... "WAVE" header
    kNoFormat,     // a "data" chunk, or the end, before a "fmt " chunk
    kBadFormat,    // not PCM, or channels, rate, bits or block align out of range
    kNoData,       // no "data" chunk, or one without a whole frame
};

// What each outcome means, in outcome order, for the tools' messages.
inline constexpr const char* kWaveOutcomeText[] = {
    "the sound loads",
    "the file cannot be opened",
    "the file is larger than 16 MiB, or a chunk runs past that",
    "no RIFF ... WAVE header",
    "no \"fmt \" chunk before the samples",
    "not 8 or 16 bit PCM, 1 or 2 channels, 1000 to 192000 Hz",
    "no \"data\" chunk with a whole frame",
};

struct WaveReport {
    WaveOutcome outcome;
    uint32_t offset;     // where reading stopped
    int32_t length;      // samples in the clip when loaded
};

// Reads the WAVE bytes into `clip` (room for `capacity` samples); on any failure the clip's
// content is undefined and its length 0.
WaveReport ReadWaveClipFromBytes(const uint8_t* bytes, size_t size, int16_t* clip, int32_t capacity);
// The same from the asset file at `path`.
WaveReport LoadWaveClip(const char* path, int16_t* clip, int32_t capacity);
