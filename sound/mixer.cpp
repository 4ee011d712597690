// mixer.cpp -- sums the voices in 32 bits, scales by the volume and saturates into 16 bits
#include "sound/mixer.h"

#include "sound/ogg_clip.h"

SoundMixerRecord SoundMixer = kInitialSoundMixer;

namespace {

// The most frames one call mixes at a time; longer requests are mixed in pieces.
constexpr int32_t kMixChunk = 512;
constexpr int32_t kGainShift = 8;
static_assert(1 << kGainShift == kUnityGain);
int32_t MixSums[kMixChunk * 2];
int16_t StreamedMusic[kMixChunk];

int16_t Saturate(int32_t value) {
    return static_cast<int16_t>(value > INT16_MAX ? INT16_MAX
                                                  : (value < INT16_MIN ? INT16_MIN : value));
}

// Adds `frames` samples of the voice to the sums; returns whether it still has samples after.
bool AddVoice(SoundVoice& voice, int32_t frames) {
    const int32_t left = voice.clip.length - voice.position;
    const int32_t count = frames < left ? frames : left;
    const int16_t* samples = voice.clip.samples + voice.position;
    for (int32_t i = 0; i < count; ++i) {
        MixSums[2 * i] += samples[i] * voice.leftGain;
        MixSums[2 * i + 1] += samples[i] * voice.rightGain;
    }
    voice.position += count;
    return voice.position < voice.clip.length;
}

void AddStreamedMusic(int32_t frames, int32_t gain) {
    StreamOggMusic(StreamedMusic, frames);
    for (int32_t i = 0; i < frames; ++i) {
        const int32_t value = StreamedMusic[i] * gain;
        MixSums[2 * i] += value;
        MixSums[2 * i + 1] += value;
    }
}

void AddMusic(int32_t frames, int32_t gain) {
    const SoundClip& music = SoundMixer.music;
    for (int32_t i = 0; i < frames; ++i) {
        const int32_t value = music.samples[SoundMixer.musicPosition] * gain;
        MixSums[2 * i] += value;
        MixSums[2 * i + 1] += value;
        if (++SoundMixer.musicPosition == music.length) {
            SoundMixer.musicPosition = 0;
        }
    }
}

void MixChunk(int16_t* out, int32_t frames) {
    for (int32_t i = 0; i < frames * 2; ++i) {
        MixSums[i] = 0;
    }
    for (SoundVoice& voice : SoundMixer.voices) {
        if (voice.clip.length != 0 && !AddVoice(voice, frames)) {
            voice.clip = SoundClip{nullptr, 0};
        }
    }
    const int32_t musicGain = SoundMixer.musicVolume * kUnityGain / kMaxVolume;
    if (SoundMixer.musicStreamed != 0) {
        AddStreamedMusic(frames, musicGain);
    } else if (SoundMixer.music.length != 0) {
        AddMusic(frames, musicGain);
    }
    // The sums are in 1/256 and stay within 9 voices of 2^23; the volume, also in 1/256, brings
    // them down to 0..100 % of that, all in 32 bits.
    const int32_t volume = SoundMixer.muted != 0 ? 0 : SoundMixer.volume * kUnityGain / kMaxVolume;
    for (int32_t i = 0; i < frames * 2; ++i) {
        out[i] = Saturate((MixSums[i] >> kGainShift) * volume >> kGainShift);
    }
}

}  // namespace

void StartVoice(SoundClip clip, int32_t leftGain, int32_t rightGain) {
    SoundVoice* chosen = &SoundMixer.voices[0];
    for (SoundVoice& voice : SoundMixer.voices) {
        if (voice.clip.length == 0) {
            chosen = &voice;
            break;
        }
        // Ages count back from the next start, so the order may wrap.
        if (SoundMixer.started - voice.order > SoundMixer.started - chosen->order) {
            chosen = &voice;
        }
    }
    *chosen = SoundVoice{clip, 0, leftGain, rightGain, SoundMixer.started++};
}

void ToggleMute() {
    SoundMixer.muted = SoundMixer.muted != 0 ? 0 : 1;
}

void StartMusic(SoundClip clip) {
    SoundMixer.music = clip;
    SoundMixer.musicPosition = 0;
    SoundMixer.musicStreamed = 0;
}

void StartStreamedMusic() {
    SoundMixer.music = SoundClip{nullptr, 0};
    SoundMixer.musicPosition = 0;
    SoundMixer.musicStreamed = 1;
}

void MixSamples(int16_t* out, int32_t frames) {
    while (frames > 0) {
        const int32_t chunk = frames < kMixChunk ? frames : kMixChunk;
        MixChunk(out, chunk);
        out += chunk * 2;
        frames -= chunk;
    }
}
