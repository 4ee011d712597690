// demo_check.h -- a demo's header against the game as loaded: written when recording, compared when playing
#pragma once

#include <cstddef>

// Remembers the header of the demo about to play, read from its whole text, and the program
// that names itself in the warnings. A text without header lines is compared with nothing.
void ExpectDemoHeader(const char* text, size_t size, const char* program);
// No demo plays: nothing is compared.
void ForgetDemoHeader();

// After start-up, once the level and pack are loaded: appends the header to the demo being
// recorded; for the demo being played, one warning line on stderr per field that differs and a
// note in the window. The demo plays either way.
void CheckDemoHeader();
