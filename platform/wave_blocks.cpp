// wave_blocks.cpp -- the flags of a waveOut block through prepare, write, play and unprepare
#include "platform/wave_blocks.h"

// The state of a block lives wholly in its header's dwFlags: a layer checks the write, marks the
// block queued once its samples are taken, and marks it played before unpreparing can succeed.
MMRESULT CheckOpenCall(LPHWAVEOUT waveOut, LPCWAVEFORMATEX format, DWORD flags, bool alreadyOpen) {
    if (waveOut == nullptr || format == nullptr || flags != CALLBACK_NULL || alreadyOpen) {
        return MMSYSERR_ERROR;
    }
    return format->wFormatTag == WAVE_FORMAT_PCM && format->wBitsPerSample == 16 ? MMSYSERR_NOERROR
                                                                                  : WAVERR_BADFORMAT;
}

MMRESULT CheckBlockCall(bool ownOpenDevice, LPWAVEHDR header, UINT size) {
    return ownOpenDevice && header != nullptr && size == sizeof(WAVEHDR) ? MMSYSERR_NOERROR
                                                                         : MMSYSERR_INVALHANDLE;
}

MMRESULT PrepareBlockCall(bool ownOpenDevice, LPWAVEHDR header, UINT size) {
    const MMRESULT call = CheckBlockCall(ownOpenDevice, header, size);
    if (call == MMSYSERR_NOERROR) {
        // Other flags stay, so preparing a queued block again does not take it out of the queue.
        header->dwFlags |= WHDR_PREPARED;
    }
    return call;
}

MMRESULT CheckWriteCall(bool ownOpenDevice, LPWAVEHDR header, UINT size) {
    // This goes first because the flags below are read through the header, which may be null.
    const MMRESULT call = CheckBlockCall(ownOpenDevice, header, size);
    if (call != MMSYSERR_NOERROR) {
        return call;
    }
    if ((header->dwFlags & WHDR_PREPARED) == 0) {
        return WAVERR_UNPREPARED;
    }
    // A played block is still prepared, so it can be written again without another prepare.
    return (header->dwFlags & WHDR_INQUEUE) != 0 ? MMSYSERR_ERROR : MMSYSERR_NOERROR;
}

void MarkBlockQueued(WAVEHDR& header) {
    // A replayed block goes from 0x03 (done, prepared) to 0x12 (queued, prepared).
    header.dwFlags = (header.dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
}

void MarkBlockPlayed(WAVEHDR& header) {
    header.dwFlags = (header.dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
}

MMRESULT UnprepareBlock(WAVEHDR& header) {
    if ((header.dwFlags & WHDR_INQUEUE) != 0) {
        return WAVERR_STILLPLAYING;
    }
    // Clearing an unset bit changes nothing, so unpreparing twice also succeeds.
    header.dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}
