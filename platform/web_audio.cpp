// web_audio.cpp -- waveOut in the browser page: no device yet, so the game plays silent
#include "platform/winapi.h"

MMRESULT waveOutOpen(LPHWAVEOUT, UINT, LPCWAVEFORMATEX, DWORD_PTR, DWORD_PTR, DWORD) {
    return MMSYSERR_NODRIVER;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT, LPWAVEHDR, UINT) {
    return MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutWrite(HWAVEOUT, LPWAVEHDR, UINT) {
    return MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT, LPWAVEHDR, UINT) {
    return MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutReset(HWAVEOUT) {
    return MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutClose(HWAVEOUT) {
    return MMSYSERR_INVALHANDLE;
}
