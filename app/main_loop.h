// main_loop.h -- the process entry point's paced loop and the per-frame driver
#pragma once

// Runs start-up, then frames paced at one per frameIntervalMs until the program is ended; ends
// the process with exit code 0 (1 when a demo being recorded could not be written whole, and
// when a game started with arguments could not open its window).
[[noreturn]] void RunEngine();

// One frame: keys, player (or the tally at an exit), 3D view, overlay, presentation, frame-rate
// count.
void RunFrame();
