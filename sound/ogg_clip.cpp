// ogg_clip.cpp -- feeds stb_vorbis's push decoder from a file or memory and resamples what it gives
#include "sound/ogg_clip.h"

#include <cstdio>
#include <cstring>

#include "platform/winapi.h"
#include "sound/synth.h"
#include "sound/wave_clip.h"
#include "world/asset_file.h"

#include <cmath>

namespace {

// stb_vorbis turns pow(r + 1, dimensions) of a codebook into an int; a hostile setup header makes
// that far larger than an int, which the language leaves undefined. Clamped below 2^31, each of
// its comparisons comes out the same: what it compares with is below 2^24.
double ClampedPow(double base, double exponent) {
    const double value = std::pow(base, exponent);
    return value < 2147483647.0 ? value : 2147483647.0;
}

}  // namespace

#define pow(base, exponent) ClampedPow(base, exponent)
#define STB_VORBIS_NO_PULLDATA_API
#define STB_VORBIS_MAX_CHANNELS 8
#include <stb/stb_vorbis.h>
#undef pow

namespace {

// The file is read in pieces of this many bytes, as the decoder asks for more.
constexpr uint32_t kPieceBytes = 16 * 1024;
constexpr int32_t kPathBytes = 64;
// A comment header longer than this is refused: real files hold a few short lines.
constexpr int32_t kMaxCommentBytes = 64 * 1024;
constexpr int32_t kPageHeaderBytes = 27;
constexpr int32_t kIdentificationBytes = 30;

// One decoder: where its bytes come from, the window of bytes not yet decoded, the frame it gave
// last, and the resampler's two neighbouring samples.
struct OggDecoder {
    HANDLE file;
    const uint8_t* bytes;  // the source when file is INVALID_HANDLE_VALUE
    size_t size;
    uint32_t taken;        // bytes of the source read so far
    uint32_t budget;       // bytes it may still read before it waits for the next call
    uint8_t starved;       // it stopped for the budget, not at the end
    int32_t start;         // window[start, end) is not yet decoded
    int32_t end;
    stb_vorbis* vorbis;
    uint32_t rate;
    float** frame;
    int32_t frameChannels;
    int32_t frameLength;
    int32_t frameAt;
    uint32_t phase;        // the next output's place after `previous`, in 1/kSampleRate of a frame
    int32_t previous;
    int32_t current;
    uint8_t window[kOggWindowBytes];
    char arena[kOggArenaBytes];
};

OggDecoder ClipDecoder;
OggDecoder MusicDecoder;
char MusicPath[kPathBytes];
uint8_t CommentPacket[kMaxCommentBytes];

enum class HeaderCheck : uint8_t { kSafe, kNeedMore, kUnsafe };

uint32_t Little32(const uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Whether the comment packet's lengths (the vendor's, the count of comments, each comment's)
// lie within it. stb_vorbis trusts them: a length past the packet's end makes it write outside
// what it allocated, and a count it cannot allocate makes it read through a null pointer. The
// packet is read as stb_vorbis reads it: the second page on, after a first page of one 30-byte
// segment (stb_vorbis refuses any other), segment after segment until one shorter than 255.
HeaderCheck CheckCommentPacket(const uint8_t* bytes, int32_t size) {
    if (size < kPageHeaderBytes + 1) {
        return HeaderCheck::kNeedMore;
    }
    if (std::memcmp(bytes, "OggS", 4) != 0 || bytes[26] != 1 || bytes[27] != kIdentificationBytes) {
        return HeaderCheck::kUnsafe;
    }
    int32_t at = kPageHeaderBytes + 1 + kIdentificationBytes;
    int32_t length = 0;
    for (bool ended = false; !ended;) {
        if (size < at + kPageHeaderBytes) {
            return HeaderCheck::kNeedMore;
        }
        const int32_t segments = bytes[at + 26];
        if (std::memcmp(bytes + at, "OggS", 4) != 0 || segments == 0) {
            return HeaderCheck::kUnsafe;
        }
        if (size < at + kPageHeaderBytes + segments) {
            return HeaderCheck::kNeedMore;
        }
        const uint8_t* table = bytes + at + kPageHeaderBytes;
        at += kPageHeaderBytes + segments;
        for (int32_t segment = 0; segment < segments && !ended; ++segment) {
            const int32_t bytesInSegment = table[segment];
            if (length + bytesInSegment > kMaxCommentBytes) {
                return HeaderCheck::kUnsafe;
            }
            if (size < at + bytesInSegment) {
                return HeaderCheck::kNeedMore;
            }
            std::memcpy(CommentPacket + length, bytes + at, static_cast<size_t>(bytesInSegment));
            length += bytesInSegment;
            at += bytesInSegment;
            ended = bytesInSegment < 255;
        }
        // A packet that goes on past the page's last segment goes on in the next page.
    }
    // 3 "vorbis", the vendor's length and text, the count, each comment's length and text.
    uint32_t left = static_cast<uint32_t>(length);
    const uint8_t* cursor = CommentPacket;
    const auto take = [&](uint32_t count) {
        if (count > left) {
            return false;
        }
        cursor += count;
        left -= count;
        return true;
    };
    if (!take(7) || !take(4) || !take(Little32(cursor - 4)) || !take(4)) {
        return HeaderCheck::kUnsafe;
    }
    const uint32_t comments = Little32(cursor - 4);
    if (comments > left / 4) {
        return HeaderCheck::kUnsafe;
    }
    for (uint32_t i = 0; i < comments; ++i) {
        if (!take(4) || !take(Little32(cursor - 4))) {
            return HeaderCheck::kUnsafe;
        }
    }
    return HeaderCheck::kSafe;
}

void Release(OggDecoder& decoder) {
    if (decoder.vorbis != nullptr) {
        stb_vorbis_close(decoder.vorbis);
        decoder.vorbis = nullptr;
    }
    if (decoder.file != INVALID_HANDLE_VALUE && decoder.file != nullptr) {
        CloseHandle(decoder.file);
    }
    decoder.file = INVALID_HANDLE_VALUE;
}

// Moves the undecoded bytes to the window's start and reads the next piece after them; returns
// how many bytes came. Nothing comes past kMaxSoundFileBytes or once the window is full.
int32_t Refill(OggDecoder& decoder) {
    if (decoder.start > 0) {
        std::memmove(decoder.window, decoder.window + decoder.start,
                     static_cast<size_t>(decoder.end - decoder.start));
        decoder.end -= decoder.start;
        decoder.start = 0;
    }
    uint32_t room = static_cast<uint32_t>(kOggWindowBytes - decoder.end);
    room = room < kPieceBytes ? room : kPieceBytes;
    const uint32_t left = kMaxSoundFileBytes - decoder.taken;
    room = room < left ? room : left;
    if (room > decoder.budget) {
        room = decoder.budget;
        decoder.starved = 1;
    }
    if (room == 0) {
        return 0;
    }
    uint32_t got = 0;
    if (decoder.file != INVALID_HANDLE_VALUE) {
        DWORD read = 0;
        if (ReadFile(decoder.file, decoder.window + decoder.end, room, &read, nullptr) == 0) {
            read = 0;
        }
        got = read < room ? read : room;
    } else {
        const size_t rest = decoder.size - decoder.taken;
        got = rest < room ? static_cast<uint32_t>(rest) : room;
        if (got != 0) {  // an empty clip has no bytes at all
            std::memcpy(decoder.window + decoder.end, decoder.bytes + decoder.taken, got);
        }
    }
    decoder.taken += got;
    decoder.budget -= got;
    decoder.end += static_cast<int32_t>(got);
    return static_cast<int32_t>(got);
}

// Takes the next decoded frame; false at the end of the sound or of what the window can hold.
bool NextFrame(OggDecoder& decoder) {
    for (;;) {
        int channels = 0;
        float** output = nullptr;
        int samples = 0;
        const int used = stb_vorbis_decode_frame_pushdata(
            decoder.vorbis, decoder.window + decoder.start, decoder.end - decoder.start, &channels,
            &output, &samples);
        if (used == 0 && samples == 0) {
            if (Refill(decoder) == 0) {
                return false;
            }
            continue;
        }
        decoder.start += used;
        if (samples > 0 && channels > 0) {
            decoder.frame = output;
            decoder.frameChannels = channels;
            decoder.frameLength = samples;
            decoder.frameAt = 0;
            return true;
        }
    }
}

// The next sample of the file, its channels mixed to one.
bool NextFileSample(OggDecoder& decoder, int32_t& sample) {
    if (decoder.frameAt == decoder.frameLength && !NextFrame(decoder)) {
        return false;
    }
    float sum = 0;
    for (int32_t channel = 0; channel < decoder.frameChannels; ++channel) {
        sum += decoder.frame[channel][decoder.frameAt];
    }
    ++decoder.frameAt;
    float value = sum / static_cast<float>(decoder.frameChannels);
    value = value > 1.0f ? 1.0f : (value < -1.0f ? -1.0f : value);
    sample = static_cast<int32_t>(value * 32767.0f);
    return true;
}

// Opens the headers from the source already set, reading at most `budget` bytes up to the first
// two samples, which prime the resampler.
OggOutcome Open(OggDecoder& decoder, uint32_t budget) {
    decoder.taken = 0;
    decoder.budget = budget;
    decoder.starved = 0;
    decoder.start = 0;
    decoder.end = 0;
    decoder.vorbis = nullptr;
    decoder.frameLength = 0;
    decoder.frameAt = 0;
    const stb_vorbis_alloc arena{decoder.arena, kOggArenaBytes};
    HeaderCheck check = HeaderCheck::kNeedMore;
    while (decoder.vorbis == nullptr) {
        if (Refill(decoder) == 0) {
            return OggOutcome::kNotVorbis;
        }
        if (check == HeaderCheck::kNeedMore) {
            check = CheckCommentPacket(decoder.window, decoder.end);
        }
        if (check == HeaderCheck::kUnsafe) {
            return OggOutcome::kNotVorbis;
        }
        if (check == HeaderCheck::kNeedMore) {
            continue;
        }
        int used = 0;
        int error = 0;
        decoder.vorbis =
            stb_vorbis_open_pushdata(decoder.window, decoder.end, &used, &error, &arena);
        if (decoder.vorbis != nullptr) {
            decoder.start = used;
        } else if (error != VORBIS_need_more_data) {
            return OggOutcome::kNotVorbis;
        }
    }
    decoder.rate = stb_vorbis_get_info(decoder.vorbis).sample_rate;
    if (decoder.rate < kMinOggRate || decoder.rate > kMaxOggRate) {
        return OggOutcome::kBadFormat;
    }
    decoder.phase = 0;
    if (!NextFileSample(decoder, decoder.previous)) {
        return OggOutcome::kNoSamples;
    }
    if (!NextFileSample(decoder, decoder.current)) {
        decoder.current = decoder.previous;
    }
    return OggOutcome::kLoaded;
}

// The next sample at the mixer's rate: output i lies at i * rate / kSampleRate in the file's
// samples, between two of them.
bool NextSample(OggDecoder& decoder, int16_t& sample) {
    while (decoder.phase >= static_cast<uint32_t>(kSampleRate)) {
        int32_t next = 0;
        if (!NextFileSample(decoder, next)) {
            return false;
        }
        decoder.phase -= kSampleRate;
        decoder.previous = decoder.current;
        decoder.current = next;
    }
    const int64_t step = static_cast<int64_t>(decoder.current) - decoder.previous;
    sample = static_cast<int16_t>(decoder.previous + step * decoder.phase / kSampleRate);
    decoder.phase += decoder.rate;
    return true;
}

OggReport DecodeClip(OggDecoder& decoder, int16_t* clip, int32_t capacity) {
    const OggOutcome outcome = Open(decoder, kMaxSoundFileBytes);
    int32_t length = 0;
    if (outcome == OggOutcome::kLoaded) {
        while (length < capacity && NextSample(decoder, clip[length])) {
            ++length;
        }
    }
    Release(decoder);
    if (outcome != OggOutcome::kLoaded) {
        return OggReport{outcome, 0};
    }
    return OggReport{length > 0 ? OggOutcome::kLoaded : OggOutcome::kNoSamples, length};
}

// The decoder's source: the mounted game file's entry at `path`, else the file; false when
// neither is there.
bool OpenSource(OggDecoder& decoder, const char* path) {
    decoder.file = INVALID_HANDLE_VALUE;
    if (MountedAssetBytes(path, decoder.bytes, decoder.size)) {
        return decoder.bytes != nullptr;
    }
    decoder.file = OpenAssetFile(path);
    return decoder.file != INVALID_HANDLE_VALUE;
}

bool OpenMusicFile() {
    if (!OpenSource(MusicDecoder, MusicPath)) {
        return false;
    }
    // The music opens again at every loop, in a frame: its headers and first sound come soon.
    if (Open(MusicDecoder, kOggWindowBytes + kOggStreamBudgetBytes) != OggOutcome::kLoaded) {
        Release(MusicDecoder);
        return false;
    }
    return true;
}

}  // namespace

OggReport ReadOggClipFromBytes(const uint8_t* bytes, size_t size, int16_t* clip, int32_t capacity) {
    ClipDecoder.file = INVALID_HANDLE_VALUE;
    ClipDecoder.bytes = bytes;
    ClipDecoder.size = size;
    return DecodeClip(ClipDecoder, clip, capacity);
}

OggReport LoadOggClip(const char* path, int16_t* clip, int32_t capacity) {
    if (!OpenSource(ClipDecoder, path)) {
        return OggReport{OggOutcome::kCannotOpen, 0};
    }
    return DecodeClip(ClipDecoder, clip, capacity);
}

bool OpenOggMusic(const char* path) {
    CloseOggMusic();
    std::snprintf(MusicPath, sizeof MusicPath, "%s", path);
    return OpenMusicFile();
}

void CloseOggMusic() {
    Release(MusicDecoder);
}

bool OggMusicOpen() {
    return MusicDecoder.vorbis != nullptr;
}

void StreamOggMusic(int16_t* out, int32_t count) {
    int32_t i = 0;
    // One new start per call at most: a file that gives nothing after its start is no loop.
    bool restarted = false;
    MusicDecoder.budget = kOggStreamBudgetBytes;
    MusicDecoder.starved = 0;
    while (i < count && MusicDecoder.vorbis != nullptr) {
        if (NextSample(MusicDecoder, out[i])) {
            ++i;
            continue;
        }
        if (MusicDecoder.starved != 0) {
            break;
        }
        Release(MusicDecoder);
        if (restarted || !OpenMusicFile()) {
            break;
        }
        restarted = true;
        MusicDecoder.budget = kOggStreamBudgetBytes;
    }
    for (; i < count; ++i) {
        out[i] = 0;
    }
}
