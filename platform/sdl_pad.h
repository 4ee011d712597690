// sdl_pad.h -- the SDL layer's game controller, reported as XInput's pad 0
#pragma once

#include <SDL.h>

// XInput's pad 0 as the open controller is now (after a button or an axis moved).
void RefreshPad();

// Opens the first game controller there is when none is open (at start and when one is plugged in).
void OpenFirstPad();

// The controller with this instance id was unplugged: when it is the open one, the next one there
// is takes its place.
void ClosePad(SDL_JoystickID instance);
