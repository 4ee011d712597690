// demo_text.h -- the demo that plays: its text checked whole once, kept, played frame by frame
#pragma once

#include <cstddef>
#include <string>

// Takes the bytes of a demo file, as the game or murvo-shot read them: checks every line, keeps
// the text for the rest of the run (its only copy: each frame is read from its line as it plays)
// and expects its header, for `program`'s warnings. On a line that does not parse, false, and
// `error` is "line L column C: REASON 'WORD'".
bool KeepDemoText(std::string&& text, const char* program, std::string& error);

// Reads the demo file at `path` (relative to the working directory) into `bytes`, at most `limit`
// bytes; on failure `error` names the file.
bool ReadDemoFile(const std::string& path, size_t limit, std::string& bytes, std::string& error);

// The frames of the kept demo.
size_t KeptDemoFrames();

// Plays the first `frames` frames of the kept demo, at most all of them; a demo without frames
// plays nothing.
void PlayKeptDemo(size_t frames);
