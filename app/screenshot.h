// screenshot.h -- F12: the frame as a PNG beside the level's assets folder, and a one-second note
#pragma once

#include <cstdint>
#include "app/shell_records.h"

// Called for F12: the frame that runs next is saved.
void RequestScreenshot();
// After the HUD is drawn: when asked for, writes the framebuffer to a new file
// murvo3d-YYYYMMDD-HHMMSS.png (local time; -2, -3, ... when that name is taken) in the working
// directory, and shows the note that says so, or that it failed.
void TakeRequestedScreenshot();
