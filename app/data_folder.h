// data_folder.h -- the user's data folder, where best times and the quick save are kept
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kDataPathCapacity = 1024;

// The folder, without a trailing separator; empty while the game keeps nothing.
struct DataFolderRecord {
    char path[kDataPathCapacity];
};

inline constexpr DataFolderRecord kInitialDataFolder{{}};
extern DataFolderRecord DataFolder;

// Names the folder from the environment: %APPDATA%\murvo3d on Windows, $XDG_DATA_HOME/murvo3d or
// ~/.local/share/murvo3d elsewhere. Leaves it empty when none is known or the path is too long.
void FindDataFolder();

// `name` in the data folder; false when no folder is known or the path does not fit.
bool DataFilePath(const char* name, char (&path)[kDataPathCapacity]);

// Reads the data file `name`, at most `capacity` bytes; false when it cannot be read or is
// larger than that.
bool ReadDataFile(const char* name, void* bytes, uint32_t capacity, uint32_t& size);

// Replaces the data file `name` by `size` bytes in one step: they are written to a temporary
// made only when no file has its name, which is then moved over the old file. The folder and its
// parents are made first when missing. On failure the old file stays as it was.
bool WriteDataFile(const char* name, const void* bytes, uint32_t size);
