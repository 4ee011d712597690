// sdl_present.h -- the SDL layer's presentation: the framebuffer upscaled onto the window surface
#pragma once

// Besides these, sdl_present.cpp defines UpdateWindow and StretchDIBits.

// The window needs all of the next picture again (resized, exposed, shown, restored).
void MarkPresentationStale();

// Frees what presenting made for the window; called when the window goes.
void ReleasePresentation();
