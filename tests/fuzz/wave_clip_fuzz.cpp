// wave_clip_fuzz.cpp -- feeds arbitrary bytes to the WAVE reader as a sound file and from memory,
// which must read them alike and stay within the clip
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sound/sound_bank.h"
#include "sound/wave_clip.h"
#include "tests/fuzz/memory_file.h"

namespace {

constexpr int32_t kCapacity = 4096;
constexpr char kPath[] = "assets\\sounds\\footstep.wav";

int16_t FromFile[kCapacity + 1];
int16_t FromBytes[kCapacity + 1];
constexpr int16_t kGuard = 0x5A5A;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FromFile[kCapacity] = kGuard;
    FromBytes[kCapacity] = kGuard;
    SetMemoryFile(kPath, data, size);
    const WaveReport file = LoadWaveClip(kPath, FromFile, kCapacity);
    CheckMemoryFileClosed();
    const WaveReport bytes = ReadWaveClipFromBytes(data, size, FromBytes, kCapacity);
    const bool loaded = bytes.outcome == WaveOutcome::kLoaded;
    if (file.outcome != bytes.outcome || file.length != bytes.length || file.offset != bytes.offset ||
        bytes.offset > size || bytes.length < 0 || bytes.length > kCapacity ||
        (loaded != (bytes.length > 0)) || FromFile[kCapacity] != kGuard ||
        FromBytes[kCapacity] != kGuard ||
        std::memcmp(FromFile, FromBytes, static_cast<size_t>(bytes.length) * sizeof(int16_t)) != 0) {
        __builtin_trap();
    }
    return 0;
}
