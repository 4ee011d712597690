// ogg_clip.h -- Ogg Vorbis sound files through stb_vorbis: a clip decoded at once, the music streamed
#pragma once

#include <cstddef>
#include <cstdint>

// The file is read piece by piece into a window and handed to stb_vorbis's push decoder, which
// takes all its memory from a fixed arena: nothing is allocated. Channels are mixed to one, any
// rate from kMinOggRate to kMaxOggRate is resampled to the mixer's with a straight line between
// neighbouring samples. The decoder works in floating point, so unlike a WAVE file's an Ogg
// file's samples may differ in their last bit between builds.
inline constexpr uint32_t kMinOggRate = 1000;
inline constexpr uint32_t kMaxOggRate = 192000;
// Headers, or a frame, that do not fit the window are refused like any other bad file.
inline constexpr int32_t kOggWindowBytes = 256 * 1024;
inline constexpr int32_t kOggArenaBytes = 512 * 1024;
// The streamed music reads at most this much of its file for one piece of the mix: a stretch of
// the file that gives no sound is silence for a while, never a frame that waits.
inline constexpr uint32_t kOggStreamBudgetBytes = 64 * 1024;

enum class OggOutcome : uint8_t {
    kLoaded,
    kCannotOpen,
    kNotVorbis,   // no Ogg Vorbis headers the decoder takes, or not within the window and arena
    kBadFormat,   // a rate outside kMinOggRate..kMaxOggRate
    kNoSamples,   // headers, but no sound before the end or kMaxSoundFileBytes
};

// What each outcome means, in outcome order, for the tools' messages.
inline constexpr const char* kOggOutcomeText[] = {
    "the sound loads",
    "the file cannot be opened",
    "no Ogg Vorbis headers the game can read (within 256 KiB, in 512 KiB of memory)",
    "not 1000 to 192000 Hz",
    "no sound in the first 16 MiB",
};

struct OggReport {
    OggOutcome outcome;
    int32_t length;  // samples in the clip when loaded
};

// Decodes the Ogg Vorbis bytes into `clip` (room for `capacity` samples); a longer sound is cut
// there. On any failure the clip's content is undefined and its length 0.
OggReport ReadOggClipFromBytes(const uint8_t* bytes, size_t size, int16_t* clip, int32_t capacity);
// The same from the asset file at `path`.
OggReport LoadOggClip(const char* path, int16_t* clip, int32_t capacity);

// Opens the asset file at `path` as the looping music, decoded only as it plays; true when it
// reads and gives sound within its first kOggWindowBytes + kOggStreamBudgetBytes. Any music
// stream open before is closed.
bool OpenOggMusic(const char* path);
// Closes the music stream, if one is open.
void CloseOggMusic();
// Whether a music stream is open.
bool OggMusicOpen();
// The next `count` mono samples of the music at the mixer's rate, from its start again after its
// end, reading at most kOggStreamBudgetBytes (past them the rest is silence, and the next call
// goes on). A stream that fails on the way is closed, and the rest is silence.
void StreamOggMusic(int16_t* out, int32_t count);
