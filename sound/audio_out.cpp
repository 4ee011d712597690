// audio_out.cpp -- the block ring over waveOut: a played block is mixed again and written back
#include "sound/audio_out.h"

#include "sound/mixer.h"

// Polls waveOut instead of using a callback: TopUpAudio learns that a block is finished when its
// header can be unprepared. The queued flags record which headers are prepared, so TopUpAudio and
// CloseAudio agree on what to release. Until OpenAudio succeeds, and again after CloseAudio, open
// is 0 and the other two do nothing.
AudioOutRecord AudioOut = kInitialAudioOut;

namespace {

constexpr int32_t kBytesPerFrame = kAudioChannels * static_cast<int32_t>(sizeof(int16_t));

// Static storage, because the device goes on reading a block after waveOutWrite returns.
int16_t AudioBlocks[kAudioBlockCount][kAudioBlockFrames * kAudioChannels];

}  // namespace

void OpenAudio() {
    AudioOut = kInitialAudioOut;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = kAudioChannels;
    format.nSamplesPerSec = kSampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(kBytesPerFrame);
    format.nAvgBytesPerSec = kSampleRate * kBytesPerFrame;
    format.cbSize = 0;
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) == MMSYSERR_NOERROR) {
        AudioOut.device = device;
        AudioOut.open = 1;
    }
}

void TopUpAudio() {
    for (int32_t filled = 0; AudioOut.open != 0 && filled < kAudioBlockCount; ++filled) {
        const int32_t block = AudioOut.next;
        WAVEHDR& header = AudioOut.headers[block];
        if (AudioOut.queued[block] != 0) {
            const MMRESULT result = waveOutUnprepareHeader(AudioOut.device, &header, sizeof header);
            if (result == WAVERR_STILLPLAYING) {
                // Blocks play in ring order, so if this one is unfinished, those after it are too.
                return;
            }
            // Cleared before the error check so that CloseAudio does not unprepare this header
            // again.
            AudioOut.queued[block] = 0;
            if (result != MMSYSERR_NOERROR) {
                CloseAudio();
                return;
            }
        }
        MixSamples(AudioBlocks[block], kAudioBlockFrames);
        header = WAVEHDR{};
        header.lpData = reinterpret_cast<LPSTR>(AudioBlocks[block]);
        header.dwBufferLength = kAudioBlockFrames * kBytesPerFrame;
        if (waveOutPrepareHeader(AudioOut.device, &header, sizeof header) != MMSYSERR_NOERROR) {
            CloseAudio();
            return;
        }
        // Set before the write: if that fails, CloseAudio still unprepares the header.
        AudioOut.queued[block] = 1;
        if (waveOutWrite(AudioOut.device, &header, sizeof header) != MMSYSERR_NOERROR) {
            CloseAudio();
            return;
        }
        // With six blocks, 5 wraps to 0.
        AudioOut.next = (block + 1) % kAudioBlockCount;
    }
}

void CloseAudio() {
    if (AudioOut.open == 0) {
        return;
    }
    // The reset ends playback and marks pending blocks done; otherwise unpreparing them would fail
    // with WAVERR_STILLPLAYING.
    waveOutReset(AudioOut.device);
    for (int32_t block = 0; block < kAudioBlockCount; ++block) {
        if (AudioOut.queued[block] != 0) {
            waveOutUnprepareHeader(AudioOut.device, &AudioOut.headers[block],
                                   sizeof AudioOut.headers[block]);
        }
    }
    waveOutClose(AudioOut.device);
    AudioOut = kInitialAudioOut;
}
