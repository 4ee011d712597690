// tool_files.h -- what every tool does with files: bounded reads of regular files, exit codes
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Exit codes of every tool: the input was bad, or the command line was.
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitBadArguments = 2;

// Largest input any tool reads whole: far above every real level, pack, keys or Tiled file.
inline constexpr size_t kMaxInputBytes = 16u * 1024u * 1024u;

// Reads the whole file at `path`, which must be a regular file of at most `limit` bytes; a FIFO or
// a device is refused before anything is read from it. On failure `error` says why, in words that
// follow "'path': ".
bool ReadInputFile(const std::string& path, size_t limit, std::string& bytes, std::string& error);

// The extension of the path's file name with its dot, ASCII letters in lower case: ".tmx".
std::string LowerCaseExtension(const std::string& path);
