// mixer.h -- up to eight voices and the music loop mixed into 16-bit stereo, in integers
#pragma once

#include <cstdint>

#include "sound/sound_bank.h"

inline constexpr int32_t kMaxVoices = 8;
// Gains are in 1/256: 256 plays a sound as it was made.
inline constexpr int32_t kUnityGain = 256;
inline constexpr int32_t kMaxVolume = 100;

struct SoundVoice {
    SoundClip clip;     // nothing plays while clip.length is 0
    int32_t position;   // the next sample of the clip
    int32_t leftGain;
    int32_t rightGain;
    uint32_t order;     // SoundMixer.started when it started
};

struct SoundMixerRecord {
    SoundVoice voices[kMaxVoices];
    uint32_t started;   // voices started so far
    SoundClip music;    // loops while its length is not 0
    int32_t musicPosition;
    uint8_t musicStreamed;  // the music comes from the Ogg stream instead of `music`
    int32_t volume;       // 0..100, every sound
    int32_t musicVolume;  // 0..100, the music on top of volume
    uint8_t muted;
};

inline constexpr SoundMixerRecord kInitialSoundMixer{{}, 0, {nullptr, 0}, 0, 0, 70, 70, 0};
extern SoundMixerRecord SoundMixer;

// Starts `clip` at these gains on a free voice, or on the oldest when all eight play.
void StartVoice(SoundClip clip, int32_t leftGain, int32_t rightGain);
// Every sound off, or back on.
void ToggleMute();
// Plays `clip` as the music loop from its start.
void StartMusic(SoundClip clip);
// Plays the open Ogg music stream as the music.
void StartStreamedMusic();

// Mixes the next `frames` stereo frames (left, right, left, ...) into `out` and moves every
// voice on; a finished voice falls silent. Sums saturate at the 16-bit limits.
void MixSamples(int16_t* out, int32_t frames);
