// scratch_dir.h -- a fresh temporary working directory for tests that read asset files
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Makes a new empty directory, changes into it, and on destruction changes back and removes it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Writes bytes to a path relative to the directory, '/' separated, creating folders.
    void WriteFile(const std::string& relativePath, const std::vector<uint8_t>& bytes) const;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};
