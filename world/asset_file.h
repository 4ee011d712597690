// asset_file.h -- opening and reading the asset files: read-only, a read counts only when whole
#pragma once

#include "platform/winapi.h"

// The file at `path` (relative to the working directory) opened for reading, or
// INVALID_HANDLE_VALUE.
HANDLE OpenAssetFile(LPCSTR path);

// True only when ReadFile succeeds and delivers every byte asked for.
bool ReadExactly(HANDLE file, void* destination, DWORD byteCount);
