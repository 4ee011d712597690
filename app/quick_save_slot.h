// quick_save_slot.h -- the quick save in the data folder: F5 writes it, F9 and --continue read it
#pragma once

#include <cstdint>

#include "app/quick_save.h"

// F5 and F9: save the game to the data folder, or load it from there; a one-second note says
// what became of it.
void QuickSaveGame();
void QuickLoadGame();

// --continue: the quick save in the data folder, read before start-up; on failure `level` is
// unchanged and the outcome says why. On success the game starts at the save's level, and
// ResumeQuickSave then puts its state in place, with a note of how that went.
QuickSaveOutcome PrepareContinue(int32_t& level);
void ResumeQuickSave();
