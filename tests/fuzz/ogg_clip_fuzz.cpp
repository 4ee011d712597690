// ogg_clip_fuzz.cpp -- feeds arbitrary bytes to the Ogg Vorbis decoder as a sound file, from memory
// and as the streamed music, which must agree and stay within their room
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sound/ogg_clip.h"
#include "tests/fuzz/memory_file.h"

namespace {

constexpr int32_t kCapacity = 4096;
constexpr char kPath[] = "assets\\sounds\\music.ogg";

int16_t FromFile[kCapacity + 1];
int16_t FromBytes[kCapacity + 1];
int16_t Streamed[kCapacity + 1];
constexpr int16_t kGuard = 0x5A5A;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FromFile[kCapacity] = kGuard;
    FromBytes[kCapacity] = kGuard;
    Streamed[kCapacity] = kGuard;
    SetMemoryFile(kPath, data, size);
    const OggReport file = LoadOggClip(kPath, FromFile, kCapacity);
    CheckMemoryFileClosed();
    const OggReport bytes = ReadOggClipFromBytes(data, size, FromBytes, kCapacity);
    const bool loaded = bytes.outcome == OggOutcome::kLoaded;
    if (file.outcome != bytes.outcome || file.length != bytes.length || bytes.length < 0 ||
        bytes.length > kCapacity || (loaded != (bytes.length > 0)) ||
        FromFile[kCapacity] != kGuard || FromBytes[kCapacity] != kGuard ||
        std::memcmp(FromFile, FromBytes, static_cast<size_t>(bytes.length) * sizeof(int16_t)) != 0) {
        __builtin_trap();
    }
    // The music opens only what the clip loads, and streaming stays within its room.
    SetMemoryFile(kPath, data, size);
    if (OpenOggMusic(kPath) && !loaded) {
        __builtin_trap();
    }
    StreamOggMusic(Streamed, kCapacity);
    CloseOggMusic();
    CheckMemoryFileClosed();
    if (Streamed[kCapacity] != kGuard) {
        __builtin_trap();
    }
    return 0;
}
