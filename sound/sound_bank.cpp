// sound_bank.cpp -- the default recipes and the static storage of the generated sounds
#include "sound/sound_bank.h"

#include <cstdio>
#include <cstring>

#include "sound/mixer.h"
#include "sound/ogg_clip.h"
#include "sound/wave_clip.h"

namespace {

int16_t EventSamples[kSoundEventCount][kSoundCapacity];
int32_t EventLengths[kSoundEventCount];
int16_t MusicSamples[kMusicCapacity];
int32_t MusicLength;
// The level's recipes the sounds in place were made from.
MapSoundsSection PlacedSounds;

// Where the sound files are, as the game's other asset paths are written.
constexpr char kSoundFolder[] = "assets\\sounds\\";

}  // namespace

const char* const kSoundEventNames[kSoundEventCount] = {
    "footstep", "bump", "door-open", "door-shut", "minimap-on", "minimap-off",
    "item", "key", "locked", "exit",
};

const char* const kSoundCaptions[kSoundEventCount] = {
    "footstep", "bump", "door opens", "door shuts", "minimap on", "minimap off",
    "item taken", "key taken", "door locked", "exit reached",
};

// A soft low rustle per step, a dull thud against a wall, a grinding rise as a door slides open
// and a falling knock as it shuts, a short chirp up and down for the minimap; a bright blip for an
// item, a ringing square for a key, a low buzz at a locked door and a long rising sweep at the exit.
const SynthRecipe kDefaultSoundRecipes[kSoundEventCount] = {
    {kWaveNoise, 900, 250, 70, 3, 45},
    {kWaveSine, 110, 55, 160, 2, 90},
    {kWaveNoise, 260, 520, 600, 120, 50},
    {kWaveNoise, 500, 90, 260, 2, 80},
    {kWaveSine, 660, 990, 70, 5, 35},
    {kWaveSine, 990, 660, 70, 5, 35},
    {kWaveTriangle, 1320, 1760, 120, 4, 45},
    {kWaveSquare, 880, 1175, 220, 4, 25},
    {kWaveSquare, 98, 92, 240, 4, 30},
    {kWaveTriangle, 330, 1320, 700, 40, 50},
};

// A slow arpeggio in A minor, quiet triangle notes of a quarter second: a two-second loop.
const SynthRecipe kDefaultMusicNotes[kMusicNoteCount] = {
    {kWaveTriangle, 220, 220, 250, 30, 30}, {kWaveTriangle, 262, 262, 250, 30, 30},
    {kWaveTriangle, 330, 330, 250, 30, 30}, {kWaveTriangle, 440, 440, 250, 30, 30},
    {kWaveTriangle, 392, 392, 250, 30, 30}, {kWaveTriangle, 330, 330, 250, 30, 30},
    {kWaveTriangle, 262, 262, 250, 30, 30}, {kWaveTriangle, 196, 196, 250, 30, 30},
};

SoundClip EventSound(int32_t event) {
    return SoundClip{EventSamples[event], EventLengths[event]};
}

SoundClip MusicLoop() {
    return SoundClip{MusicSamples, MusicLength};
}

namespace {

void GenerateEventSound(int32_t event) {
    EventLengths[event] = Synthesize(kDefaultSoundRecipes[event], EventSamples[event], kSoundCapacity);
}

void GenerateMusic() {
    MusicLength = 0;
    for (const SynthRecipe& note : kDefaultMusicNotes) {
        MusicLength += Synthesize(note, MusicSamples + MusicLength, kMusicCapacity - MusicLength);
    }
}

}  // namespace

SynthRecipe RecipeOfLevelSound(const LevelSoundRecipe& recipe) {
    return SynthRecipe{recipe.wave,     recipe.startHz,  recipe.endHz,
                       recipe.lengthMs, recipe.attackMs, recipe.volume};
}

const char* LevelSoundSlotName(int32_t slot) {
    if (slot >= 0 && slot < kSoundEventCount) {
        return kSoundEventNames[slot];
    }
    return slot == kLevelMusicSlot ? kMusicSoundName : nullptr;
}

void GenerateSounds() {
    for (int32_t event = 0; event < kSoundEventCount; ++event) {
        GenerateEventSound(event);
    }
    GenerateMusic();
}

namespace {

// The path of the sound file NAME.ENDING.
void SoundPath(char (&path)[64], const char* name, const char* ending) {
    std::snprintf(path, sizeof path, "%s%s.%s", kSoundFolder, name, ending);
}

void PlaceEventSound(int32_t event) {
    const LevelSoundRecipe& own = PlacedSounds.slots[event];
    if (IsLevelSoundSet(own)) {
        EventLengths[event] =
            Synthesize(RecipeOfLevelSound(own), EventSamples[event], kSoundCapacity);
        return;
    }
    char path[64];
    SoundPath(path, kSoundEventNames[event], "wav");
    const WaveReport wave = LoadWaveClip(path, EventSamples[event], kSoundCapacity);
    if (wave.outcome == WaveOutcome::kLoaded) {
        EventLengths[event] = wave.length;
        return;
    }
    SoundPath(path, kSoundEventNames[event], "ogg");
    const OggReport ogg = LoadOggClip(path, EventSamples[event], kSoundCapacity);
    if (ogg.outcome == OggOutcome::kLoaded) {
        EventLengths[event] = ogg.length;
        return;
    }
    GenerateEventSound(event);
}

// A level's music is one recipe played over and over; an Ogg file is streamed as it plays.
void PlaceMusic() {
    CloseOggMusic();
    const LevelSoundRecipe& own = PlacedSounds.slots[kLevelMusicSlot];
    if (IsLevelSoundSet(own)) {
        MusicLength = Synthesize(RecipeOfLevelSound(own), MusicSamples, kMusicCapacity);
        StartMusic(MusicLoop());
        return;
    }
    char path[64];
    SoundPath(path, kMusicSoundName, "wav");
    const WaveReport music = LoadWaveClip(path, MusicSamples, kMusicCapacity);
    if (music.outcome == WaveOutcome::kLoaded) {
        MusicLength = music.length;
        StartMusic(MusicLoop());
        return;
    }
    SoundPath(path, kMusicSoundName, "ogg");
    if (OpenOggMusic(path)) {
        StartStreamedMusic();
        return;
    }
    GenerateMusic();
    StartMusic(MusicLoop());
}

bool SameRecipe(const LevelSoundRecipe& a, const LevelSoundRecipe& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

void LoadSoundFiles() {
    PlacedSounds = LevelSounds;
    for (int32_t event = 0; event < kSoundEventCount; ++event) {
        PlaceEventSound(event);
    }
    PlaceMusic();
}

void FollowLevelSounds() {
    if (std::memcmp(PlacedSounds.slots, LevelSounds.slots, sizeof PlacedSounds.slots) == 0) {
        return;
    }
    const MapSoundsSection placed = PlacedSounds;
    PlacedSounds = LevelSounds;
    for (int32_t event = 0; event < kSoundEventCount; ++event) {
        if (!SameRecipe(placed.slots[event], PlacedSounds.slots[event])) {
            PlaceEventSound(event);
        }
    }
    if (!SameRecipe(placed.slots[kLevelMusicSlot], PlacedSounds.slots[kLevelMusicSlot])) {
        PlaceMusic();
    }
}
