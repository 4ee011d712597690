// web_audio.cpp -- waveOut in the browser page: blocks posted to an AudioWorklet, played as it asks
#include <emscripten/emscripten.h>

#include "platform/wave_blocks.h"
#include "platform/winapi.h"

// The page's AudioContext starts suspended, as browsers require, and is resumed by the player's
// first click, key or touch; until then nothing plays and the engine's blocks wait their turn.
// The worklet plays the blocks in the order they were written and reports each one played, with
// the running CRC-32 of every sample it played (Module.murvoAudio.playedCrc), so a page test can
// compare what it heard with the headless layer's samples.

namespace {

const HWAVEOUT kWebWaveOut = reinterpret_cast<HWAVEOUT>(static_cast<uintptr_t>(0x6000));

struct WebAudioRecord {
    uint8_t open;
    uint8_t reset;           // waveOutReset: every block written counts as played
    uint32_t writtenFrames;  // every frame ever written, wrapping
};

WebAudioRecord WebAudio;

}  // namespace

EM_JS(int, OpenPageAudio, (int rate, int channels), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || typeof AudioWorkletNode === 'undefined' || channels !== 2) {
        return 0;
    }
    var audio = {context: null, node: null, pending: [], playedFrames: 0, playedCrc: 0,
                 lost: false};
    try {
        audio.context = new Context({sampleRate: rate});
    } catch (e) {
        return 0;
    }
    // A page that is not a secure context (a frame of an http page) has no worklets: no sound.
    if (!audio.context.audioWorklet) {
        audio.context.close();
        return 0;
    }
    var processor = `
        const table = new Uint32Array(256);
        for (let n = 0; n < 256; ++n) {
            let c = n;
            for (let k = 0; k < 8; ++k) {
                c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
            }
            table[n] = c >>> 0;
        }
        class MurvoSound extends AudioWorkletProcessor {
            constructor() {
                super();
                this.blocks = [];
                this.offset = 0;
                this.crc = 0xFFFFFFFF;
                this.port.onmessage = (event) => this.blocks.push(event.data);
            }
            // The running CRC-32 goes on over the samples as 16-bit little-endian bytes.
            add(block) {
                const bytes = new Uint8Array(block.buffer, block.byteOffset, block.byteLength);
                let c = this.crc;
                for (let i = 0; i < bytes.length; ++i) {
                    c = table[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
                }
                this.crc = c >>> 0;
            }
            process(inputs, outputs) {
                const left = outputs[0][0];
                const right = outputs[0][1];
                for (let i = 0; i < left.length; ++i) {
                    const block = this.blocks[0];
                    if (!block) {
                        left[i] = 0;
                        right[i] = 0;
                        continue;
                    }
                    left[i] = block[this.offset] / 32768;
                    right[i] = block[this.offset + 1] / 32768;
                    this.offset += 2;
                    if (this.offset >= block.length) {
                        this.blocks.shift();
                        this.offset = 0;
                        this.add(block);
                        this.port.postMessage({frames: block.length / 2,
                                               crc: (this.crc ^ 0xFFFFFFFF) >>> 0});
                    }
                }
                return true;
            }
        }
        registerProcessor('murvo-sound', MurvoSound);`;
    // A data: URL, which a page opened from disk may load as well as a served one.
    var url = 'data:application/javascript;base64,' + btoa(processor);
    audio.context.audioWorklet.addModule(url).then(function() {
        if (audio.lost) {
            return;
        }
        audio.node = new AudioWorkletNode(audio.context, 'murvo-sound',
                                          {numberOfInputs: 0, outputChannelCount: [2]});
        audio.node.port.onmessage = function(event) {
            audio.playedFrames = (audio.playedFrames + event.data.frames) >>> 0;
            audio.playedCrc = event.data.crc;
        };
        audio.node.connect(audio.context.destination);
        audio.pending.forEach(function(block) {
            audio.node.port.postMessage(block, [block.buffer]);
        });
        audio.pending = [];
    }, function() {
        audio.lost = true;
    });
    audio.start = function() {
        // A context that the next engine's start closes before it resumes is simply gone.
        if (audio.context.state === 'suspended') {
            audio.context.resume().catch(function() {});
        }
    };
    audio.gestures = ['pointerdown', 'keydown', 'touchstart'];
    audio.gestures.forEach(function(name) {
        window.addEventListener(name, audio.start, true);
    });
    Module['murvoAudio'] = audio;
    return 1;
});

EM_JS(int, PostPageAudio, (const int16_t* samples, int frames), {
    var audio = Module['murvoAudio'];
    if (audio.lost || audio.context.state === 'closed') {
        return 0;
    }
    var block = HEAP16.slice(samples >> 1, (samples >> 1) + frames * 2);
    if (audio.node) {
        audio.node.port.postMessage(block, [block.buffer]);
    } else {
        audio.pending.push(block);
    }
    return 1;
});

EM_JS(uint32_t, PageAudioPlayed, (), {
    return Module['murvoAudio'].playedFrames;
});

EM_JS(void, ClosePageAudio, (), {
    var audio = Module['murvoAudio'];
    audio.lost = true;
    audio.gestures.forEach(function(name) {
        window.removeEventListener(name, audio.start, true);
    });
    if (audio.node) {
        audio.node.disconnect();
    }
    audio.context.close();
});

namespace {

bool IsOpenDevice(HWAVEOUT waveOut) {
    return WebAudio.open != 0 && waveOut == kWebWaveOut;
}

}  // namespace

MMRESULT waveOutOpen(LPHWAVEOUT waveOut, UINT, LPCWAVEFORMATEX format, DWORD_PTR, DWORD_PTR,
                     DWORD flags) {
    const MMRESULT refused = CheckOpenCall(waveOut, format, flags, WebAudio.open != 0);
    if (refused != MMSYSERR_NOERROR) {
        return refused;
    }
    if (OpenPageAudio(static_cast<int>(format->nSamplesPerSec), format->nChannels) == 0) {
        return MMSYSERR_NODRIVER;
    }
    WebAudio = WebAudioRecord{1, 0, 0};
    *waveOut = kWebWaveOut;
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
    const int frames = static_cast<int>(header->dwBufferLength / 4);
    if (PostPageAudio(reinterpret_cast<const int16_t*>(header->lpData), frames) == 0) {
        return MMSYSERR_NODRIVER;
    }
    WebAudio.writtenFrames += static_cast<uint32_t>(frames);
    header->reserved = WebAudio.writtenFrames;
    MarkBlockQueued(*header);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT waveOut, LPWAVEHDR header, UINT size) {
    const MMRESULT call = CheckBlockCall(IsOpenDevice(waveOut), header, size);
    if (call != MMSYSERR_NOERROR) {
        return call;
    }
    if ((header->dwFlags & WHDR_INQUEUE) != 0) {
        // Frame counts wrap: the block is played once the played count has reached its end.
        const uint32_t ahead = static_cast<uint32_t>(header->reserved) - PageAudioPlayed();
        const uint32_t waiting = WebAudio.writtenFrames - PageAudioPlayed();
        if (WebAudio.reset != 0 || ahead == 0 || ahead > waiting) {
            MarkBlockPlayed(*header);
        }
    }
    return UnprepareBlock(*header);
}

MMRESULT waveOutReset(HWAVEOUT waveOut) {
    if (!IsOpenDevice(waveOut)) {
        return MMSYSERR_INVALHANDLE;
    }
    // The blocks still queued are dropped with the page's device when it closes.
    WebAudio.reset = 1;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT waveOut) {
    if (!IsOpenDevice(waveOut)) {
        return MMSYSERR_INVALHANDLE;
    }
    ClosePageAudio();
    WebAudio = WebAudioRecord{};
    return MMSYSERR_NOERROR;
}
