// sound_bank.h -- every event's sound, generated at start-up from its recipe, and the music loop
#pragma once

#include <cstdint>

#include "sound/synth.h"

// What the game makes a sound for.
enum SoundEvent : int32_t {
    kSoundFootstep,
    kSoundBump,
    kSoundDoorOpen,
    kSoundDoorShut,
    kSoundMinimapOn,
    kSoundMinimapOff,
    kSoundItem,
    kSoundKey,
    kSoundLocked,
    kSoundExit,
    kSoundEventCount,
};

inline constexpr int32_t kNoSoundEvent = -1;

// The names of the events (as sound files and level lines name them), in event order.
extern const char* const kSoundEventNames[kSoundEventCount];

// The name of the music's sound file (without its ending), beside kSoundEventNames.
inline constexpr char kMusicSoundName[] = "music";

// What a caption says of each event, in event order.
extern const char* const kSoundCaptions[kSoundEventCount];

// Each event's default recipe.
extern const SynthRecipe kDefaultSoundRecipes[kSoundEventCount];

// The music: notes one after another, each a recipe of its own, played as one loop.
inline constexpr int32_t kMusicNoteCount = 8;
extern const SynthRecipe kDefaultMusicNotes[kMusicNoteCount];

// A sound file's sound is cut to the room of a generated one.
inline constexpr int32_t kSoundCapacity = kSynthMaxMs * kSamplesPerMs;
inline constexpr int32_t kMusicCapacity = kMusicNoteCount * kSoundCapacity;

// Mono samples at kSampleRate.
struct SoundClip {
    const int16_t* samples;
    int32_t length;
};

// Every event's clip and the music's, made by GenerateSounds.
SoundClip EventSound(int32_t event);
SoundClip MusicLoop();

// Makes every event's sound and the music from the default recipes.
void GenerateSounds();
// Replaces each generated sound with assets/sounds/NAME.wav (music.wav for the music) where that
// file reads; a file that does not read leaves the generated sound, silently.
void LoadSoundFiles();
