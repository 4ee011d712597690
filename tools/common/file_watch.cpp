// file_watch.cpp -- polls the time and bytes of the files a build read, on every system alike
#include "tools/common/file_watch.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

#include "tools/common/tool_files.h"

namespace {

// Detects edits by comparing each file's present stamp, its time and content fingerprint, with the
// one noted earlier. Add notes the first stamp, AnyChanged compares, and WaitForChange polls and
// then notes fresh ones. paths_ and stamps_ run in parallel, so index i means the same file in
// both.
constexpr auto kPollInterval = std::chrono::milliseconds(200);
constexpr auto kSettleTime = std::chrono::milliseconds(100);

}  // namespace

FileStamp StampOf(const std::string& path) {
    std::error_code error;
    FileStamp stamp;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, error)) {
        // An absent file gets the default stamp, so deleting or creating it counts as a change,
        // while staying absent does not.
        return stamp;
    }
    stamp.time = std::filesystem::last_write_time(file, error);
    std::string bytes;
    std::string readError;
    if (!error && ReadInputFile(path, kMaxInputBytes, bytes, readError)) {
        stamp.content = FingerprintOf(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    return stamp;
}

void WatchedFiles::Add(const std::string& path) {
    if (std::find(paths_.begin(), paths_.end(), path) == paths_.end()) {
        paths_.push_back(path);
        stamps_.push_back(StampOf(path));
    }
}

bool WatchedFiles::AnyChanged() const {
    for (size_t i = 0; i < paths_.size(); ++i) {
        if (StampOf(paths_[i]) != stamps_[i]) {
            return true;
        }
    }
    return false;
}

void WatchedFiles::WaitForChange() {
    while (!AnyChanged()) {
        std::this_thread::sleep_for(kPollInterval);
    }
    for (;;) {
        // Each round notes new stamps before sleeping, so the return comes only after a pause in
        // which no stamp moved.
        for (size_t i = 0; i < paths_.size(); ++i) {
            stamps_[i] = StampOf(paths_[i]);
        }
        std::this_thread::sleep_for(kSettleTime);
        if (!AnyChanged()) {
            return;
        }
    }
}
