// wave_blocks.h -- what every layer's waveOut does alike with the engine's blocks: checks and flags
#pragma once

#include "platform/winapi.h"

// What waveOutOpen refuses before a layer opens its device: MMSYSERR_ERROR for a call without
// its handle or format, with a callback, or while `alreadyOpen`; WAVERR_BADFORMAT for anything
// but 16-bit PCM.
MMRESULT CheckOpenCall(LPHWAVEOUT waveOut, LPCWAVEFORMATEX format, DWORD flags, bool alreadyOpen);

// A block call (prepare, write, unprepare) on `device`: MMSYSERR_INVALHANDLE unless it is the
// layer's own open device and the header is one of the size the engine passes.
MMRESULT CheckBlockCall(bool ownOpenDevice, LPWAVEHDR header, UINT size);

// waveOutPrepareHeader as every layer has it.
MMRESULT PrepareBlockCall(bool ownOpenDevice, LPWAVEHDR header, UINT size);
// What waveOutWrite refuses before a layer takes the samples: CheckBlockCall's refusals, an
// unprepared block, or one already queued.
MMRESULT CheckWriteCall(bool ownOpenDevice, LPWAVEHDR header, UINT size);
// The block is in the device's queue, or has been played.
void MarkBlockQueued(WAVEHDR& header);
void MarkBlockPlayed(WAVEHDR& header);
// waveOutUnprepareHeader's end: WAVERR_STILLPLAYING while the block is queued; otherwise the
// block is given back.
MMRESULT UnprepareBlock(WAVEHDR& header);
