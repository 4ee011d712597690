// asset_file.h -- opening the asset files: read-only, relative to the working directory
#pragma once

#include "platform/winapi.h"

// The file at `path` (relative to the working directory) opened for reading, or
// INVALID_HANDLE_VALUE.
HANDLE OpenAssetFile(LPCSTR path);
