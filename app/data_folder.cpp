// data_folder.cpp -- finds the data folder and reads and replaces its files without allocating
#include "app/data_folder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/winapi.h"

// Finds a folder for the user's files and reads or replaces single files in it. FindDataFolder
// must run first: it sets the shared DataFolder path, and while that is empty DataFilePath fails
// and the read and write functions return false without touching the disk. Writing goes through a
// temporary in the same folder, which is moved over the target once it is whole.
DataFolderRecord DataFolder = kInitialDataFolder;

namespace {

// Names tried for a temporary; each is taken only when no file has it.
constexpr int kTemporaryAttempts = 16;

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Makes every folder of the data folder's path that is missing, from the root down.
void MakeDataFolder() {
    char partial[kDataPathCapacity];
    const size_t length = std::strlen(DataFolder.path);
    // Starts at 1 so that a leading separator does not give an empty name: /a/b/murvo3d makes /a,
    // then /a/b, then the whole path.
    for (size_t i = 1; i <= length; ++i) {
        if (i == length || IsSeparator(DataFolder.path[i])) {
            std::memcpy(partial, DataFolder.path, i);
            partial[i] = '\0';
            // The result is not looked at, since the call also fails for a folder that exists; one
            // that is still missing shows when the temporary cannot be created.
            CreateDirectoryA(partial, nullptr);
        }
    }
}

}  // namespace

void FindDataFolder() {
    DataFolder = kInitialDataFolder;
#ifdef _WIN32
    const char* appData = std::getenv("APPDATA");
    const char* base = appData != nullptr && appData[0] != '\0' ? appData : nullptr;
    const char* tail = "\\murvo3d";
#else
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const char* base = nullptr;
    const char* tail = "/murvo3d";
    if (dataHome != nullptr && dataHome[0] != '\0') {
        base = dataHome;
    } else if (home != nullptr && home[0] != '\0') {
        base = home;
        tail = "/.local/share/murvo3d";
    }
#endif
    if (base == nullptr) {
        return;
    }
    const int written = std::snprintf(DataFolder.path, sizeof DataFolder.path, "%s%s", base, tail);
    // snprintf returns the length it needed, so a value of the buffer's size or more means a cut
    // path, which would name another folder.
    if (written < 0 || static_cast<size_t>(written) >= sizeof DataFolder.path) {
        DataFolder = kInitialDataFolder;
    }
}

bool DataFilePath(const char* name, char (&path)[kDataPathCapacity]) {
    if (DataFolder.path[0] == '\0') {
        return false;
    }
    const int written = std::snprintf(path, sizeof path, "%s%c%s", DataFolder.path, kSeparator, name);
    return written > 0 && static_cast<size_t>(written) < sizeof path;
}

bool ReadDataFile(const char* name, void* bytes, uint32_t capacity, uint32_t& size) {
    char path[kDataPathCapacity];
    size = 0;
    if (!DataFilePath(name, path)) {
        return false;
    }
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    // One byte more than room is asked for, to tell a file that is too large.
    DWORD got = 0;
    DWORD extra = 0;
    uint8_t probe = 0;
    // With a capacity of 100, a file of 100 bytes leaves `extra` at 0 and succeeds; one of 101
    // sets it to 1 and fails, with `size` still 100.
    const bool read = ReadFile(file, bytes, capacity, &got, nullptr) != FALSE &&
                      ReadFile(file, &probe, 1, &extra, nullptr) != FALSE;
    CloseHandle(file);
    size = got;
    return read && extra == 0;
}

bool WriteDataFile(const char* name, const void* bytes, uint32_t size) {
    char path[kDataPathCapacity];
    char temporary[kDataPathCapacity];
    if (!DataFilePath(name, path)) {
        return false;
    }
    MakeDataFolder();
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        const int written =
            std::snprintf(temporary, sizeof temporary, "%s.tmp-%d", path, attempt);
        if (written < 0 || static_cast<size_t>(written) >= sizeof temporary) {
            return false;
        }
        const HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            continue;
        }
        DWORD put = 0;
        // A short write counts as a failure, so that a partial file does not replace the old one.
        const bool whole = WriteFile(file, bytes, size, &put, nullptr) != FALSE && put == size;
        // The file was opened without sharing, so on Windows it must be closed before it can be
        // moved.
        CloseHandle(file);
        if (whole && MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING) != FALSE) {
            return true;
        }
        DeleteFileA(temporary);
        return false;
    }
    // Reached when none of the 16 temporaries could be created.
    return false;
}
