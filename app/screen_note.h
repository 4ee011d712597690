// screen_note.h -- a note over the finished frame for one second: what a screenshot or a reload did
#pragma once

// Shows `text` (cut to the note's capacity) from this tick on, in place of any note before it.
void ShowScreenNote(const char* text);
// Over the finished frame, while the note lasts: its text in the engine's font on a dark box,
// wrapped at blanks into lines that fit the picture, the last line at the same height always.
void DrawScreenNote();
