// headless_audio.cpp -- waveOut on the virtual clock: a queue of blocks played by the millisecond
#include "platform/headless_audio.h"

#include "platform/headless.h"
#include "platform/wave_blocks.h"

namespace {

// Simulates a waveOut device whose playback follows the virtual clock instead of hardware. An
// accepted write puts the caller's header into a ring, and a later write or unprepare turns the
// milliseconds passed into sample frames and takes finished blocks off the front. AudioLayer holds
// the playback state; AudioTrace is what tests read, yet its open flag and format also steer the
// code here. Blocks must play out or be dropped by waveOutReset before waveOutClose succeeds.
struct AudioLayerRecord {
    HeadlessAudioDevice device;
    uint32_t lostAfterBlocks;
    HeadlessAudioCallback callback;
    void* callbackContext;
    uint32_t lastTick;        // the clock when the device last moved on
    uint64_t owedFrameThousandths;  // played time not yet a whole frame
    WAVEHDR* queue[kHeadlessAudioQueueCapacity];
    int32_t queueHead;
    int32_t queueLength;
    uint32_t playedOfHead;    // frames of the first queued block already played
};

AudioLayerRecord AudioLayer;
HeadlessAudioTrace AudioTrace;

uint32_t BytesPerFrame() {
    return AudioTrace.format.nBlockAlign;
}

// Counts whole frames, as the division drops a trailing part of one. Needs a format accepted by
// waveOutOpen: nBlockAlign is 0 before the first open, which would divide by zero.
uint32_t FramesOf(const WAVEHDR& header) {
    return header.dwBufferLength / BytesPerFrame();
}

// Needs a non-empty queue. The block is marked before the head moves past it, and the next block
// starts with no frames played.
void PopPlayed() {
    MarkBlockPlayed(*AudioLayer.queue[AudioLayer.queueHead]);
    AudioLayer.queueHead = (AudioLayer.queueHead + 1) % kHeadlessAudioQueueCapacity;
    --AudioLayer.queueLength;
    AudioLayer.playedOfHead = 0;
}

// Plays the queue for the time passed since the device last moved on.
void MoveOn() {
    const uint32_t now = HeadlessClock();
    // Unsigned subtraction keeps the difference right when the 32-bit clock wraps past zero.
    const uint32_t elapsedMs = now - AudioLayer.lastTick;
    AudioLayer.lastTick = now;
    // Idle time is dropped here, so a block queued after a pause is not credited with the time
    // before its write.
    if (AudioLayer.queueLength == 0) {
        AudioLayer.owedFrameThousandths = 0;
        return;
    }
    // Milliseconds times frames per second gives thousandths of a frame; the 64-bit product cannot
    // overflow, and the remainder is carried so short steps lose nothing. At 22050 Hz, 30 ms gives
    // 661500: 661 frames now, 500 thousandths kept.
    AudioLayer.owedFrameThousandths += static_cast<uint64_t>(elapsedMs) * AudioTrace.format.nSamplesPerSec;
    uint64_t frames = AudioLayer.owedFrameThousandths / 1000;
    AudioLayer.owedFrameThousandths %= 1000;
    // One step can finish several blocks. With 661 frames and two blocks of 441, the first is
    // popped and the other 220 go to playedOfHead of the second.
    while (frames > 0 && AudioLayer.queueLength > 0) {
        const uint32_t left = FramesOf(*AudioLayer.queue[AudioLayer.queueHead]) - AudioLayer.playedOfHead;
        if (frames < left) {
            AudioLayer.playedOfHead += static_cast<uint32_t>(frames);
            return;
        }
        frames -= left;
        PopPlayed();
    }
    if (AudioLayer.queueLength == 0) {
        AudioLayer.owedFrameThousandths = 0;
    }
}

// Counts a refused call and hands its result through; failures of a missing or lost device return
// without it and stay out of failedCalls.
MMRESULT Refuse(MMRESULT result) {
    ++AudioTrace.failedCalls;
    return result;
}

bool IsOpenDevice(HWAVEOUT waveOut) {
    return AudioTrace.open != 0 && waveOut == kHeadlessWaveOut;
}

}  // namespace

void HeadlessSetAudioDevice(HeadlessAudioDevice device, uint32_t lostAfterBlocks) {
    AudioLayer.device = device;
    AudioLayer.lostAfterBlocks = lostAfterBlocks;
}

void HeadlessSetAudioCallback(HeadlessAudioCallback callback, void* context) {
    AudioLayer.callback = callback;
    AudioLayer.callbackContext = context;
}

const HeadlessAudioTrace& HeadlessAudio() {
    return AudioTrace;
}

void ResetHeadlessAudio() {
    AudioLayer = AudioLayerRecord{};
    AudioTrace = HeadlessAudioTrace{};
}

MMRESULT waveOutOpen(LPHWAVEOUT waveOut, UINT, LPCWAVEFORMATEX format, DWORD_PTR, DWORD_PTR,
                     DWORD flags) {
    if (AudioLayer.device == HeadlessAudioDevice::kMissing) {
        return MMSYSERR_NODRIVER;
    }
    const bool playable = format != nullptr && format->wFormatTag == WAVE_FORMAT_PCM &&
                          format->wBitsPerSample == 16 &&
                          (format->nChannels == 1 || format->nChannels == 2) &&
                          format->nSamplesPerSec > 0 &&
                          format->nBlockAlign == format->nChannels * 2;
    if (!playable) {
        return Refuse(WAVERR_BADFORMAT);
    }
    if (waveOut == nullptr || flags != CALLBACK_NULL || AudioTrace.open != 0) {
        return Refuse(MMSYSERR_ERROR);
    }
    AudioTrace.format = *format;
    AudioTrace.open = 1;
    ++AudioTrace.opens;
    AudioLayer.lastTick = HeadlessClock();
    AudioLayer.owedFrameThousandths = 0;
    AudioLayer.queueLength = 0;
    AudioLayer.playedOfHead = 0;
    *waveOut = kHeadlessWaveOut;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT waveOut, LPWAVEHDR header, UINT size) {
    const MMRESULT call = PrepareBlockCall(IsOpenDevice(waveOut), header, size);
    return call != MMSYSERR_NOERROR ? Refuse(call) : call;
}

MMRESULT waveOutWrite(HWAVEOUT waveOut, LPWAVEHDR header, UINT size) {
    MMRESULT refused = CheckWriteCall(IsOpenDevice(waveOut), header, size);
    if (refused == MMSYSERR_NOERROR && AudioLayer.queueLength == kHeadlessAudioQueueCapacity) {
        refused = MMSYSERR_ERROR;
    }
    if (refused != MMSYSERR_NOERROR) {
        return Refuse(refused);
    }
    // The limit compares with blocks accepted since the last ResetHeadlessAudio, across
    // reopenings: with lostAfterBlocks 2, two writes succeed and the third fails.
    if (AudioLayer.device == HeadlessAudioDevice::kLost &&
        AudioTrace.blocksWritten >= AudioLayer.lostAfterBlocks) {
        return MMSYSERR_NODRIVER;
    }
    // Settles the time up to now for the blocks already queued, before the new one joins them;
    // otherwise it would be charged with time from before its write.
    MoveOn();
    const uint32_t frames = FramesOf(*header);
    if (AudioLayer.callback != nullptr) {
        AudioLayer.callback(AudioLayer.callbackContext, reinterpret_cast<const int16_t*>(header->lpData),
                            frames);
    }
    ++AudioTrace.blocksWritten;
    AudioTrace.framesWritten += frames;
    MarkBlockQueued(*header);
    // The ring stores the pointer, not a copy, so the caller's header must stay alive until the
    // block is played or reset.
    AudioLayer.queue[(AudioLayer.queueHead + AudioLayer.queueLength) % kHeadlessAudioQueueCapacity] =
        header;
    ++AudioLayer.queueLength;
    if (AudioLayer.queueLength > AudioTrace.mostQueued) {
        AudioTrace.mostQueued = AudioLayer.queueLength;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT waveOut, LPWAVEHDR header, UINT size) {
    const MMRESULT call = CheckBlockCall(IsOpenDevice(waveOut), header, size);
    if (call != MMSYSERR_NOERROR) {
        return Refuse(call);
    }
    // Moves playback on first, so a block whose time has passed is already marked played when
    // UnprepareBlock looks at it.
    MoveOn();
    return UnprepareBlock(*header);
}

MMRESULT waveOutReset(HWAVEOUT waveOut) {
    if (!IsOpenDevice(waveOut)) {
        return Refuse(MMSYSERR_INVALHANDLE);
    }
    // Marks the remaining blocks as played in queue order, whatever the clock says, which leaves
    // the queue empty for waveOutClose.
    while (AudioLayer.queueLength > 0) {
        PopPlayed();
    }
    ++AudioTrace.resets;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT waveOut) {
    if (!IsOpenDevice(waveOut)) {
        return Refuse(MMSYSERR_INVALHANDLE);
    }
    if (AudioLayer.queueLength > 0) {
        return WAVERR_STILLPLAYING;
    }
    AudioTrace.open = 0;
    ++AudioTrace.closes;
    return MMSYSERR_NOERROR;
}
