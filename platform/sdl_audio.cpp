// sdl_audio.cpp -- waveOut on an SDL audio device: blocks queued with SDL_QueueAudio, played as it drains
#include "platform/wave_blocks.h"
#include "platform/winapi.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

// SDL's queue rather than a callback: the engine already tops up once a frame, so the queue is
// all it needs, with no audio-thread code and no lock of ours. A block counts as played once the
// device has taken every byte queued up to its end.

namespace {

const HWAVEOUT kSdlWaveOut = reinterpret_cast<HWAVEOUT>(static_cast<uintptr_t>(0x6000));
// The device's own buffer, in sample frames: small, so a sound is heard soon after its block.
constexpr Uint16 kDeviceFrames = 512;

struct SdlAudioRecord {
    SDL_AudioDeviceID device;  // 0 while none is open
    uint64_t queuedBytes;      // every byte ever queued
};

SdlAudioRecord SdlAudio;

bool IsOpenDevice(HWAVEOUT waveOut) {
    return SdlAudio.device != 0 && waveOut == kSdlWaveOut;
}

// ALSA's library reports a machine without a sound device on stderr by itself, while SDL looks for
// one; the game stays silent there, so stderr points at /dev/null for as long as SDL looks.
int SilenceStderr() {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDERR_FILENO);
        close(null);
    }
    return saved;
}

void RestoreStderr(int saved) {
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
}

SDL_AudioDeviceID OpenQuietly(const SDL_AudioSpec& wanted) {
    const int saved = SilenceStderr();
    SDL_AudioDeviceID device = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    RestoreStderr(saved);
    return device;
}

uint64_t PlayedBytes() {
    return SdlAudio.queuedBytes - SDL_GetQueuedAudioSize(SdlAudio.device);
}

}  // namespace

MMRESULT waveOutOpen(LPHWAVEOUT waveOut, UINT, LPCWAVEFORMATEX format, DWORD_PTR, DWORD_PTR,
                     DWORD flags) {
    const MMRESULT refused = CheckOpenCall(waveOut, format, flags, SdlAudio.device != 0);
    if (refused != MMSYSERR_NOERROR) {
        return refused;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(format->nSamplesPerSec);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(format->nChannels);
    wanted.samples = kDeviceFrames;
    // Any difference of the device's is SDL's to convert: the queue takes the format as given.
    const SDL_AudioDeviceID device = OpenQuietly(wanted);
    if (device == 0) {
        return MMSYSERR_NODRIVER;
    }
    SdlAudio = SdlAudioRecord{device, 0};
    SDL_PauseAudioDevice(device, 0);
    *waveOut = kSdlWaveOut;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT waveOut, LPWAVEHDR header, UINT size) {
    return PrepareBlockCall(IsOpenDevice(waveOut), header, size);
}

MMRESULT waveOutWrite(HWAVEOUT waveOut, LPWAVEHDR header, UINT size) {
    const MMRESULT refused = CheckWriteCall(IsOpenDevice(waveOut), header, size);
    if (refused != MMSYSERR_NOERROR) {
        return refused;
    }
    // A device that went away (unplugged, its server gone) plays nothing more.
    if (SDL_GetAudioDeviceStatus(SdlAudio.device) == SDL_AUDIO_STOPPED ||
        SDL_QueueAudio(SdlAudio.device, header->lpData, header->dwBufferLength) != 0) {
        return MMSYSERR_NODRIVER;
    }
    SdlAudio.queuedBytes += header->dwBufferLength;
    header->reserved = static_cast<DWORD_PTR>(SdlAudio.queuedBytes);
    MarkBlockQueued(*header);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT waveOut, LPWAVEHDR header, UINT size) {
    const MMRESULT call = CheckBlockCall(IsOpenDevice(waveOut), header, size);
    if (call != MMSYSERR_NOERROR) {
        return call;
    }
    if ((header->dwFlags & WHDR_INQUEUE) != 0) {
        // The end of the block, as the low bits of the running byte count (the header's field
        // may be 32 bits wide).
        const DWORD_PTR played = static_cast<DWORD_PTR>(PlayedBytes());
        const bool stopped = SDL_GetAudioDeviceStatus(SdlAudio.device) == SDL_AUDIO_STOPPED;
        if (stopped || static_cast<intptr_t>(played - header->reserved) >= 0) {
            MarkBlockPlayed(*header);
        }
    }
    return UnprepareBlock(*header);
}

MMRESULT waveOutReset(HWAVEOUT waveOut) {
    if (!IsOpenDevice(waveOut)) {
        return MMSYSERR_INVALHANDLE;
    }
    // Every queued byte now counts as played, so each block comes back done.
    SDL_ClearQueuedAudio(SdlAudio.device);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT waveOut) {
    if (!IsOpenDevice(waveOut)) {
        return MMSYSERR_INVALHANDLE;
    }
    SDL_CloseAudioDevice(SdlAudio.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SdlAudio = SdlAudioRecord{};
    return MMSYSERR_NOERROR;
}
