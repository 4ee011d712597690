// input.h -- once-per-frame keyboard sampling into InputState
#pragma once

// Queries the thirteen keys in a fixed order: held keys set the eight flags, a press of M
// flips minimapVisible, Esc held clears FrameClock.running. While another window is in the
// foreground every key reads as up.
void PollInput();
