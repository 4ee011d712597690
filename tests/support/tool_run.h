// tool_run.h -- running a built tool program from a test, and the whole files it reads and writes
#pragma once

#include <string>
#include <vector>

struct ToolRun {
    int exitCode;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// `text` in single quotes for the shell, a quote inside written as '\''.
std::string ShellQuoted(const std::string& text);

// Runs `program` with `args` through the shell. Its standard output and error go to
// `<captureStem>-out.txt` and `<captureStem>-err.txt` in the working directory, which are read
// and removed again, so a test can see what else the program left behind.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& args,
                const std::string& captureStem);

// The bytes of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Replaces a file's bytes with `bytes`.
void WriteWholeFile(const std::string& path, const std::string& bytes);
