// tool_run.cpp -- running a built tool program from a test, and the whole files it reads and writes
#include "tests/support/tool_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Quotes a program and its arguments into one shell command, runs it with both output streams sent
// to files, and returns its exit code with what those files held.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        // The text it's becomes 'it'\''s': close the quotes, add an escaped quote, open them
        // again.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

ToolRun RunTool(const std::string& program, const std::vector<std::string>& args,
                const std::string& captureStem) {
    const std::string outFile = captureStem + "-out.txt";
    const std::string errFile = captureStem + "-err.txt";
    std::string command = ShellQuoted(program);
    for (const std::string& arg : args) {
        command += " " + ShellQuoted(arg);
    }
    command += " >" + outFile + " 2>" + errFile;
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code itself, hence the macros. Both files
    // are read here, before the removals below.
    ToolRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile(outFile),
                ReadWholeFile(errFile)};
    std::filesystem::remove(outFile);
    std::filesystem::remove(errFile);
    return run;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    // Inserting nothing sets the stream's fail bit, but str() still gives an empty string.
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
