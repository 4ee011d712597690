#!/usr/bin/env python3
# make_sounds.py -- makes the demo level's own sounds from numbers: stone footsteps, a heavy door,
# a chime for the minimap, bells for the items and keys, a buzz at a lock, a fanfare at the exit
# and a short music loop, as 16-bit mono WAVE files at 22050 Hz
# usage: make_sounds.py OUT_DIR   (writes OUT_DIR/footstep.wav, door-open.wav, ...)
import math
import os
import struct
import sys
import wave

RATE = 22050


def noise():
    # A fixed linear congruential sequence: the same files on every run and machine.
    state = 12345
    while True:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        yield state / 0x3FFFFFFF - 1.0


def envelope(i, length, attack):
    if i < attack:
        return i / attack
    return max(0.0, (length - i) / (length - attack))


def tone(start_hz, end_hz, ms, attack_ms, volume, grit=0.0):
    """A glide from start_hz to end_hz with `grit` of noise mixed in, faded in and out."""
    length = RATE * ms // 1000
    attack = max(1, RATE * attack_ms // 1000)
    rustle = noise()
    phase = 0.0
    samples = []
    for i in range(length):
        hz = start_hz + (end_hz - start_hz) * i / length
        phase += 2 * math.pi * hz / RATE
        value = (1 - grit) * math.sin(phase) + grit * next(rustle)
        samples.append(volume * envelope(i, length, attack) * value)
    return samples


def thud(ms, volume, low_hz):
    """Noise through a one-pole low-pass filter: a soft knock."""
    length = RATE * ms // 1000
    rustle = noise()
    level = 0.0
    keep = math.exp(-2 * math.pi * low_hz / RATE)
    samples = []
    for i in range(length):
        level = keep * level + (1 - keep) * next(rustle)
        samples.append(volume * 6 * level * envelope(i, length, 2))
    return samples


def music():
    """Eight bars of a slow melody over a held fifth, soft sines: an eight-second loop."""
    melody = [293.66, 349.23, 440.0, 392.0, 349.23, 329.63, 293.66, 261.63]
    samples = []
    for note in melody:
        bar = tone(note, note, 1000, 60, 0.18)
        drone = tone(note / 2, note / 2, 1000, 200, 0.08)
        samples.extend(a + b for a, b in zip(bar, drone))
    return samples


SOUNDS = {
    "footstep": lambda: thud(90, 0.5, 500),
    "bump": lambda: thud(180, 0.9, 180),
    "door-open": lambda: tone(90, 140, 700, 150, 0.5, grit=0.6),
    "door-shut": lambda: thud(120, 0.8, 300) + tone(70, 50, 200, 1, 0.4),
    "minimap-on": lambda: tone(880, 1320, 90, 5, 0.3),
    "minimap-off": lambda: tone(1320, 880, 90, 5, 0.3),
    "item": lambda: tone(1568, 1568, 60, 2, 0.3) + tone(2093, 2093, 140, 2, 0.3),
    "key": lambda: tone(1047, 1047, 300, 2, 0.35) + tone(1319, 1319, 300, 2, 0.25),
    "locked": lambda: thud(60, 0.7, 250) + tone(110, 104, 220, 2, 0.3, grit=0.3),
    "exit": lambda: tone(523, 523, 180, 5, 0.3) + tone(659, 659, 180, 5, 0.3)
    + tone(784, 784, 400, 5, 0.35),
    "music": music,
}


def write(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        clipped = (max(-32768, min(32767, round(s * 32767))) for s in samples)
        out.writeframes(b"".join(struct.pack("<h", s) for s in clipped))


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name, make in SOUNDS.items():
        write(os.path.join(out_dir, name + ".wav"), make())


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_sounds.py OUT_DIR")
    main(sys.argv[1])
