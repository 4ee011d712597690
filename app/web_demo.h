// web_demo.h -- runs in the browser page: the page's run recorded as --record does, a run played as --play does
#pragma once

#include <cstdint>

extern "C" {

// The largest run the page plays, in bytes of demo text.
inline constexpr int32_t kWebRunBytes = 1024 * 1024;

// Both take the path of a file in the engine's files from the page's text buffer (WebTextBuffer)
// and are called after the runtime is ready, before the engine starts. Each returns null, or one
// line saying why not.
// WebRecordRun records every frame from the first on into that file, as --record does: written
// beside it while the game runs, moved there as the game ends.
const char* WebRecordRun();
// WebPlayRun plays the demo in that file, at most kWebRunBytes, from the first frame on; then the
// player's own keys and devices count again.
const char* WebPlayRun();

// The file that holds the run recorded so far: beside the demo's place while the game runs, at
// its place once the game has ended; "" while nothing is recorded.
const char* WebRunFile();
}
