// scratch_dir.cpp -- temporary working directories for file-reading tests
#include "tests/support/scratch_dir.h"

#include <fstream>
#include <random>

namespace fs = std::filesystem;

// Moves the whole process into a new, randomly named directory, so a test's relative paths resolve
// there until the destructor goes back to the remembered one.
ScratchDir::ScratchDir() : previous_(fs::current_path()) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    do {
        path_ = fs::temp_directory_path() / ("murvo-test-" + std::to_string(random()));
    } while (fs::exists(path_));
    fs::create_directories(path_);
    fs::current_path(path_);
}

ScratchDir::~ScratchDir() {
    // Goes back first, so the process never stands in a directory that is being removed.
    fs::current_path(previous_);
    // With an error_code, a failed removal leaves files behind instead of throwing out of a
    // destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void ScratchDir::WriteFile(const std::string& relativePath, const std::vector<uint8_t>& bytes) const {
    fs::path target = path_ / fs::path(relativePath);
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
