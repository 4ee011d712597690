// sdl.h -- the SDL layer's window, which its presentation draws into
#pragma once

#include <SDL.h>

// Besides this, sdl.cpp defines the window, message, clock, placement and cursor calls of the
// contract in winapi.h; sdl_keys.cpp, sdl_pad.cpp and sdl_present.cpp define the rest.

// The game's one window; null while there is none.
SDL_Window* SdlWindow();
