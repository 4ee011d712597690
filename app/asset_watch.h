// asset_watch.h -- --watch: the level file and the texture pack loaded again when they change
#pragma once

// Watches the working directory's assets folder and its textures folder for changes and notes
// what the level file and the pack hold now, so that only a later change reloads them.
void StartAssetWatch();
// Between two frames: when a watched folder signalled and has been quiet for a moment, loads
// each file whose bytes changed through the game's own loader. A refused file leaves the level
// or the textures as they play, and a note says why; a new level keeps the player's pose where
// its cell is still open, else the player starts at the new start.
void ReloadChangedAssets();
// Closes the watch.
void StopAssetWatch();
