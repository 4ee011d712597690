// headless_audio.h -- the headless layer's sound device: plays by the virtual clock, hands on every sample
#pragma once

#include <cstdint>

#include "platform/winapi.h"

// The device plays what waveOut writes at its format's rate, as far as the virtual clock has
// moved since the previous waveOut call: a block written at tick T is played by the first call
// at or after T + its length. With nothing queued it idles, as a real device does. It takes
// 16-bit PCM, one or two channels, at any rate.

enum class HeadlessAudioDevice : uint8_t {
    kPresent,  // opens and plays (after ResetHeadlessAudio)
    kMissing,  // waveOutOpen fails: no device
    kLost,     // opens, then fails every write from the lostAfterBlocks-th on
};

inline const HWAVEOUT kHeadlessWaveOut = reinterpret_cast<HWAVEOUT>(static_cast<uintptr_t>(0x6000));
inline constexpr int32_t kHeadlessAudioQueueCapacity = 16;

struct HeadlessAudioTrace {
    uint32_t opens;
    uint32_t closes;
    uint32_t resets;          // waveOutReset calls
    int32_t open;             // a device is open now
    WAVEFORMATEX format;      // the last opened
    uint32_t blocksWritten;   // accepted by waveOutWrite
    uint64_t framesWritten;   // sample frames (one per channel) in them
    int32_t mostQueued;       // the most blocks waiting or playing at once
    uint32_t failedCalls;     // calls refused for a bad handle or an unprepared block
};

void HeadlessSetAudioDevice(HeadlessAudioDevice device, uint32_t lostAfterBlocks);

// Called with the samples of every block waveOut accepts, as they are written: `frames` frames
// of the open format's channels, interleaved.
using HeadlessAudioCallback = void (*)(void* context, const int16_t* samples, uint32_t frames);
void HeadlessSetAudioCallback(HeadlessAudioCallback callback, void* context);

const HeadlessAudioTrace& HeadlessAudio();

// A present device, closed, with nothing queued and no callback; called by HeadlessReset.
void ResetHeadlessAudio();
