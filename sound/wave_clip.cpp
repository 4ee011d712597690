// wave_clip.cpp -- walks a WAVE file's chunks, then mixes, converts and resamples its frames
#include "sound/wave_clip.h"

#include <cstring>

#include "platform/winapi.h"
#include "sound/synth.h"
#include "world/asset_file.h"
#include "world/byte_source.h"

namespace {

// The frames are read in pieces of this many bytes (a whole number of frames of any format).
constexpr uint32_t kPieceBytes = 4096;

struct WaveFormat {
    uint16_t format;
    uint16_t channels;
    uint32_t rate;
    uint32_t bytesPerSecond;
    uint16_t blockAlign;
    uint16_t bits;
};
static_assert(sizeof(WaveFormat) == kWaveFormatBytes);

uint32_t Little32(const uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint16_t Little16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

WaveReport Failed(WaveOutcome outcome, uint32_t offset) {
    return WaveReport{outcome, offset, 0};
}

bool Playable(const WaveFormat& format) {
    return format.format == 1 && (format.channels == 1 || format.channels == 2) &&
           (format.bits == 8 || format.bits == 16) && format.rate >= kMinWaveRate &&
           format.rate <= kMaxWaveRate && format.blockAlign == format.channels * format.bits / 8;
}

// One frame of the file as one mono sample.
int32_t MonoSample(const uint8_t* frame, const WaveFormat& format) {
    int32_t sum = 0;
    for (uint16_t channel = 0; channel < format.channels; ++channel) {
        sum += format.bits == 8 ? (frame[channel] - 128) * 256
                                : static_cast<int16_t>(Little16(frame + 2 * channel));
    }
    return sum / format.channels;
}

// Turns the file's frames, as they arrive, into clip samples at the mixer's rate: output sample
// i lies at i * rate / kSampleRate in the file's frames, between two of them.
class Resampler {
public:
    Resampler(uint32_t rate, int16_t* clip, int32_t capacity)
        : rate_(rate), clip_(clip), capacity_(capacity) {}

    // Takes the file's next frame; false once the clip is full.
    bool Add(int32_t sample) {
        previous_ = current_;
        current_ = sample;
        ++frames_;
        // Output samples whose place lies between frame frames_ - 2 and frame frames_ - 1.
        while (length_ < capacity_) {
            const uint64_t place = static_cast<uint64_t>(length_) * rate_;  // in 1/kSampleRate
            const uint64_t whole = place / kSampleRate;
            if (whole + 1 >= frames_) {
                return true;
            }
            // Its frames are the two last taken: earlier places were written by earlier frames.
            const int64_t fraction = static_cast<int64_t>(place % kSampleRate);
            clip_[length_++] = static_cast<int16_t>(
                previous_ + (static_cast<int64_t>(current_) - previous_) * fraction / kSampleRate);
        }
        return false;
    }

    // The last frame's own place, when the file ends on it.
    int32_t Finish() {
        while (length_ < capacity_ && frames_ > 0 &&
               static_cast<uint64_t>(length_) * rate_ / kSampleRate + 1 == frames_) {
            clip_[length_++] = static_cast<int16_t>(current_);
        }
        return length_;
    }

private:
    uint32_t rate_;
    int16_t* clip_;
    int32_t capacity_;
    int32_t length_ = 0;
    uint64_t frames_ = 0;
    int32_t previous_ = 0;
    int32_t current_ = 0;
};

// The asset read a piece at a time, as an AssetSource is read: a file of many small chunks costs
// a read a piece, not a read a chunk.
class PieceSource {
public:
    explicit PieceSource(AssetSource& asset) : asset_(asset) {}

    bool Read(void* destination, uint32_t count) {
        uint8_t* out = static_cast<uint8_t*>(destination);
        while (count > 0) {
            if (at_ == end_) {
                const uint32_t before = asset_.offset;
                asset_.Read(piece_, kPieceBytes);
                end_ = asset_.offset - before;
                at_ = 0;
                if (end_ == 0) {
                    return false;
                }
            }
            const uint32_t part = count < end_ - at_ ? count : end_ - at_;
            std::memcpy(out, piece_ + at_, part);
            at_ += part;
            out += part;
            count -= part;
            offset += part;
        }
        return true;
    }

    uint32_t offset = 0;

private:
    AssetSource& asset_;
    uint8_t piece_[kPieceBytes];
    uint32_t at_ = 0;
    uint32_t end_ = 0;
};

template <typename Source>
bool Skip(Source& source, uint32_t count) {
    uint8_t scrap[256];
    while (count > 0) {
        const uint32_t piece = count < sizeof scrap ? count : sizeof scrap;
        if (!source.Read(scrap, piece)) {
            return false;
        }
        count -= piece;
    }
    return true;
}

template <typename Source>
WaveReport ReadFrames(Source& source, uint32_t size, const WaveFormat& format, int16_t* clip,
                      int32_t capacity) {
    Resampler resampler(format.rate, clip, capacity);
    uint8_t piece[kPieceBytes];
    const uint32_t pieceBytes = kPieceBytes / format.blockAlign * format.blockAlign;
    uint32_t left = size / format.blockAlign * format.blockAlign;
    bool room = true;
    while (left > 0 && room) {
        const uint32_t asked = left < pieceBytes ? left : pieceBytes;
        const uint32_t before = source.offset;
        source.Read(piece, asked);
        const uint32_t got = (source.offset - before) / format.blockAlign * format.blockAlign;
        for (uint32_t at = 0; at < got && room; at += format.blockAlign) {
            room = resampler.Add(MonoSample(piece + at, format));
        }
        if (got < asked) {
            break;
        }
        left -= asked;
    }
    const int32_t length = resampler.Finish();
    if (length == 0) {
        return Failed(WaveOutcome::kNoData, source.offset);
    }
    return WaveReport{WaveOutcome::kLoaded, source.offset, length};
}

template <typename Source>
WaveReport ReadWave(Source& source, int16_t* clip, int32_t capacity) {
    uint8_t header[kWaveHeaderBytes];
    if (!source.Read(header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        return Failed(WaveOutcome::kNotWave, 0);
    }
    bool haveFormat = false;
    WaveFormat format{};
    uint8_t chunk[kWaveChunkHeaderBytes];
    while (source.Read(chunk, sizeof chunk)) {
        const uint32_t size = Little32(chunk + 4);
        // A chunk that runs past the bound is not read through (the frames stop where the clip
        // is full, long before).
        if (std::memcmp(chunk, "data", 4) != 0 && size > kMaxSoundFileBytes - source.offset) {
            return Failed(WaveOutcome::kTooLarge, source.offset);
        }
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                return Failed(WaveOutcome::kNoFormat, source.offset - kWaveChunkHeaderBytes);
            }
            return ReadFrames(source, size, format, clip, capacity);
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fields[kWaveFormatBytes];
            if (size < kWaveFormatBytes || !source.Read(fields, sizeof fields)) {
                return Failed(WaveOutcome::kBadFormat, source.offset);
            }
            format = WaveFormat{Little16(fields),      Little16(fields + 2),
                                Little32(fields + 4),  Little32(fields + 8),
                                Little16(fields + 12), Little16(fields + 14)};
            if (!Playable(format)) {
                return Failed(WaveOutcome::kBadFormat, source.offset - kWaveFormatBytes);
            }
            haveFormat = true;
            if (!Skip(source, size - kWaveFormatBytes + (size & 1))) {
                break;
            }
        } else if (!Skip(source, size + (size & 1))) {
            break;
        }
    }
    return Failed(haveFormat ? WaveOutcome::kNoData : WaveOutcome::kNoFormat, source.offset);
}

}  // namespace

WaveReport ReadWaveClipFromBytes(const uint8_t* bytes, size_t size, int16_t* clip, int32_t capacity) {
    if (size > kMaxSoundFileBytes) {
        return Failed(WaveOutcome::kTooLarge, 0);
    }
    MemorySource source(bytes, size);
    return ReadWave(source, clip, capacity);
}

WaveReport LoadWaveClip(const char* path, int16_t* clip, int32_t capacity) {
    AssetSource source(path);
    if (!source.IsOpen()) {
        return Failed(WaveOutcome::kCannotOpen, 0);
    }
    PieceSource pieces(source);
    return ReadWave(pieces, clip, capacity);
}
