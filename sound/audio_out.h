// audio_out.h -- the sound device: a ring of mixed blocks handed to waveOut, topped up every frame
#pragma once

#include <cstdint>

#include "platform/winapi.h"
#include "sound/synth.h"

// 8 ms blocks, six of them queued at most: the device has three frames' worth, so a frame late by
// up to two frames is not heard as a gap, and a sound is mixed into the first block written after
// the frame that caused it, to be heard at most 48 ms later.
inline constexpr int32_t kAudioBlockFrames = 8 * kSamplesPerMs;
inline constexpr int32_t kAudioBlockCount = 6;
inline constexpr int32_t kAudioChannels = 2;

struct AudioOutRecord {
    HWAVEOUT device;
    uint8_t open;
    int32_t next;                        // the block to fill next
    uint8_t queued[kAudioBlockCount];    // written and not yet given back
    WAVEHDR headers[kAudioBlockCount];
};

inline constexpr AudioOutRecord kInitialAudioOut{};
extern AudioOutRecord AudioOut;

// Opens the device for 16-bit stereo at kSampleRate; without one the game stays silent.
void OpenAudio();
// Mixes a block into every block the device has played, at most the whole ring; never waits.
// A device that fails is closed, and the game plays on silent.
void TopUpAudio();
// Stops the device and gives every block back.
void CloseAudio();
