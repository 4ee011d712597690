// tally.h -- the screen over the last picture once an exit is reached: the level's time and items
#pragma once

// While the game is on its tally: the level's name (or its number), its time (and par), the
// best time kept for it and, in a level with items, the items found; then either how to go on
// or, after the last level, the game's total time (and its best), items and THE END.
void DrawTally();
