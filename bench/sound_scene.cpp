// sound_scene.cpp -- voices that play through a whole frame's mix
#include "bench/sound_scene.h"

#include "core/fixed_math.h"
#include "sound/mixer.h"
#include "sound/sound_bank.h"
#include "sound/synth.h"

// Resets the mixer and starts a chosen number of voices on the music clip, first generating the
// sounds if that clip is still empty.
static_assert(kBenchMixFrames == 16 * kSamplesPerMs);

void StartBenchVoices(int32_t voices) {
    if (MusicLoop().length == 0) {
        BuildTrigTables();
        GenerateSounds();
    }
    // Drops the voices of an earlier call, so repeated calls do not pile them up.
    SoundMixer = kInitialSoundMixer;
    for (int32_t i = 0; i < voices; ++i) {
        StartVoice(MusicLoop(), kUnityGain - 40 * i, kUnityGain / 2 + 20 * i);
    }
}
