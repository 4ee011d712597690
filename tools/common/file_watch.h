// file_watch.h -- --watch of the tools: waits until one of the files a build read changes on disk
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/crc32.h"

// What a file is: its time, and the fingerprint of its bytes by which the game tells a changed
// asset. Editors that save by renaming a new file over the old one change the time as writing in
// place does; the bytes tell a save within the time's granularity.
struct FileStamp {
    std::filesystem::file_time_type time{};
    FileFingerprint content = kUnopenedFile;  // unopened: not a regular file the tools may read

    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path);

// The files one build read, with their stamps from before it read them, so that a save during
// the build starts the next one.
class WatchedFiles {
public:
    // Stamps `path` now, unless it is watched already.
    void Add(const std::string& path);
    // Polls every 200 ms until some file's stamp differs from the one noted, then waits until
    // the files have been still for 100 ms (an editor writing in steps) and notes the new stamps.
    void WaitForChange();
    // Whether some file's stamp differs from the one noted.
    bool AnyChanged() const;

private:
    std::vector<std::string> paths_;
    std::vector<FileStamp> stamps_;
};
