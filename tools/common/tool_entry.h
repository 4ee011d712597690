// tool_entry.h -- the entry every tool shares: CLI11 parsing, one-line errors, exit codes, --version
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

// Thrown by a tool's work for bad input: `message` is printed after "NAME: "; exit code 1.
struct ToolInputError {
    std::string message;
};

// Gives `app` (named after its program) every tool's conventions: --version prints "NAME X.Y.Z",
// and options are --name on every system, so a path such as /art/a.png stays a path.
void ConfigureToolApp(CLI::App& app);

// "NAME: message" as one line on stderr, control characters escaped and the line cut to a
// sensible length.
void PrintToolError(const std::string& name, std::string_view message);

// Parses the command line into `app`, then returns what `run` returns. --help and --version
// print and give 0; a bad command line gives one line and 2 (an unknown subcommand lists the
// subcommands); a ToolInputError thrown by `run` gives its line and 1, and so does running out
// of memory.
int RunTool(CLI::App& app, int argc, char** argv, const std::function<int()>& run);
