// main_loop.h -- the process entry point's paced loop and the per-frame driver
#pragma once

#include <cstdint>

// Runs start-up, then frames paced at one per frameIntervalMs until the program is ended; ends
// the process with exit code 0 (1 when a demo being recorded could not be written whole).
[[noreturn]] void RunEngine();

// One frame: keys, player (or the tally at an exit), 3D view, overlay, presentation, frame-rate
// count.
void RunFrame();

// The milliseconds from tick `then` to tick `now`. Tick differences wrap modulo 2^32 and are read
// as signed, so the wrap of the tick count neither stalls nor rushes anything.
int32_t TicksSince(uint32_t now, uint32_t then);
