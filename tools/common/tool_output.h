// tool_output.h -- how every tool writes its outputs without losing or replacing a user's file by surprise
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The output path that stands for standard output.
inline constexpr char kStandardOutputPath[] = "-";

// One or more output files written together: every file is written first (a regular file to a
// temporary created exclusively beside it), and only Commit puts them in place, so a failure
// part of the way leaves every existing file as it was and removes only what this run made.
//   "-"                        standard output, written at once
//   a symlink                  written through to its target; the link stays a link
//   a device or a FIFO         written directly at once, never replaced
//   an existing regular file   replaced by rename, keeping its permission bits; refused when
//                              it is read-only
//   a new file                 made with the permission bits new files get
// Errors are words that follow "'path': " and name the real cause.
class OutputBatch {
public:
    OutputBatch() = default;
    OutputBatch(const OutputBatch&) = delete;
    OutputBatch& operator=(const OutputBatch&) = delete;
    // Whatever was staged and not committed is removed.
    ~OutputBatch() { Discard(); }

    bool Add(const std::string& path, std::string_view bytes, std::string& error);
    // Renames every staged file into place; on failure `failedPath` names the output.
    bool Commit(std::string& failedPath, std::string& error);
    // Removes what was staged and not committed.
    void Discard();

private:
    struct Staged {
        std::string target;     // the file finally written: the path, or its symlink's target
        std::string temporary;  // beside the target
        bool existed = false;   // false: this run makes the target
    };
    std::vector<Staged> staged_;
};

// A batch of one file.
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& error);
