// sdl_keys.h -- the SDL layer's keys: SDL key events become key states and key-down messages
#pragma once

#include <SDL.h>

#include "platform/winapi.h"

// Besides this, sdl_keys.cpp defines GetAsyncKeyState from SDL's keyboard state.

// A key pressed (or repeated) in the window: a key-down message for a key the engine knows, and a
// press for GetAsyncKeyState's bit 0 unless it is an auto-repeat.
void TranslateKeyDown(const SDL_KeyboardEvent& event);
