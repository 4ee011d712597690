// sound_bank.h -- every event's sound, generated at start-up from its recipe, and the music loop
#pragma once

#include <cstdint>

#include "sound/synth.h"
#include "world/map_file.h"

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

// A level's sound slot i is event i; its music slot the music.
static_assert(kSoundEventCount <= kLevelMusicSlot);
static_assert(kWaveCount == kLevelSoundWaves && kSynthMaxHz == kLevelSoundMaxHz &&
              kSynthMaxMs == kLevelSoundMaxMs);

// What a level's sound slot is called (an event's name, or "music"); nullptr for a slot that no
// sound uses.
const char* LevelSoundSlotName(int32_t slot);

// What a caption says of each event, in event order.
extern const char* const kSoundCaptions[kSoundEventCount];

// Each event's default recipe.
extern const SynthRecipe kDefaultSoundRecipes[kSoundEventCount];

// The music: notes one after another, each a recipe of its own, played as one loop.
inline constexpr int32_t kMusicNoteCount = 8;
extern const SynthRecipe kDefaultMusicNotes[kMusicNoteCount];

// A sound file's sound is cut to the room of a generated one (a streamed music file is not).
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
// The recipe a level's slot stands for, in the synthesiser's numbers.
SynthRecipe RecipeOfLevelSound(const LevelSoundRecipe& recipe);
// Puts every sound of the level in play in place and starts the music: the level's own recipe
// where it sets one, else assets/sounds/NAME.wav (music.wav for the music) where that file reads,
// else NAME.ogg (the music's streamed as it plays), else the generated sound; a file that does not
// read is passed over silently.
void LoadSoundFiles();
// After a level change (a new level, a reload), puts in place the sounds whose recipes it
// changed and restarts the music when it changed.
void FollowLevelSounds();
