// demo_output.h -- the demo file of --record: written beside its place, put there as the game ends
#pragma once

#include <string>

// Creates a new file beside `path` (never one that exists, never through a link) and records the
// demo into it; `path` itself is not touched yet. On failure `error` is one line naming `shownPath`.
bool OpenDemoOutput(const std::string& path, const std::string& shownPath, std::string& error);

// The game did not start: the file begun beside the demo goes, the demo stays as it was.
void DiscardDemoOutput();

// As the game ends: closes the recording and moves it over the demo file in one step. False, with
// one line on stderr, when it cannot; the recording then stays beside it.
bool PlaceDemoOutput();
