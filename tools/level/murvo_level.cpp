// murvo_level.cpp -- murvo-level: builds, imports, dumps and checks level files for the game
#include <cstdio>
#include <string>

#include "tools/level/level_check.h"
#include "tools/level/level_image.h"
#include "tools/level/level_text.h"
#include "tools/level/level_text_writer.h"
#include "tools/tiled/tiled_import.h"
#include "tools/common/tool_entry.h"
#include "tools/common/tool_files.h"
#include "tools/common/tool_output.h"
#include "tools/common/tool_text.h"

namespace {

constexpr int kExitOk = 0;

// Returns the exit code, so a caller can report a problem and leave in one statement.
int Fail(const std::string& place, const std::string& message) {
    PrintToolError("murvo-level", place + ": " + message);
    return kExitBadInput;
}

// Sets `exitCode` only on failure, after the message has been printed; the caller just returns it.
bool ReadInput(const std::string& path, std::string& bytes, int& exitCode) {
    std::string error;
    if (!ReadInputFile(path, kMaxInputBytes, bytes, error)) {
        exitCode = Fail(path, error);
        return false;
    }
    return true;
}

int WriteOutput(const std::string& path, const std::string& bytes) {
    std::string error;
    if (!WriteOutputFile(path, bytes, error)) {
        return Fail(path, error);
    }
    return kExitOk;
}

// The output is touched only after the whole text has parsed, so a level with an error leaves an
// existing file alone.
int Build(const std::string& input, const std::string& output) {
    std::string text;
    int exitCode = kExitOk;
    if (!ReadInput(input, text, exitCode)) {
        return exitCode;
    }
    LevelImage level;
    TextError error;
    if (!ParseLevelText(text, level, error)) {
        return Fail(input + ":" + std::to_string(error.line) + ":" + std::to_string(error.column),
                    error.message);
    }
    return WriteOutput(output, LevelFileBytes(level));
}

// Hands the importer the path instead of the bytes, unlike Build, so the size limit in ReadInput
// is not applied here.
int Import(const std::string& input, const std::string& output) {
    LevelImage level;
    std::string error;
    if (!ImportTiledFile(input, level, error)) {
        // Printed without a place in front, so the importer's message has to name the file itself.
        PrintToolError("murvo-level", error);
        return kExitBadInput;
    }
    return WriteOutput(output, LevelFileBytes(level));
}

// Goes the opposite way to Build: file bytes into a level record, then into text.
int Dump(const std::string& input, const std::string& output) {
    std::string bytes;
    int exitCode = kExitOk;
    if (!ReadInput(input, bytes, exitCode)) {
        return exitCode;
    }
    LevelImage level;
    const MapLoadReport report = ReadLevelFile(bytes, level);
    // FormatLevelText expects a level the game accepts, so a rejected file stops here with the
    // offset and the reason.
    if (report.failure != MapFileFailure::kNone) {
        return Fail(input + ": offset " + std::to_string(report.offset),
                    "rejected by the game: " + DescribeRejection(report, bytes));
    }
    const std::string text = FormatLevelText(level);
    // Empty means that -o was not given, which only dump allows among the subcommands that write.
    if (output.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return kExitOk;
    }
    return WriteOutput(output, text);
}

// The verdict goes to standard output, and the exit code repeats it for scripts: kExitOk if the
// level loads, kExitBadInput if it is rejected or cannot be read.
int Check(const std::string& path) {
    // A bounded, printable copy for the messages only; the file is opened with the path as given.
    const std::string input = PrintableText(path, kMaxMessageBytes);
    std::string bytes;
    int exitCode = kExitOk;
    if (!ReadInput(path, bytes, exitCode)) {
        return exitCode;
    }
    const LevelCheck check = CheckLevelFile(bytes);
    if (check.report.failure != MapFileFailure::kNone) {
        std::printf("%s: rejected at offset %u: %s; the game plays its built-in level\n",
                    input.c_str(), check.report.offset,
                    DescribeRejection(check.report, bytes).c_str());
        return kExitBadInput;
    }
    std::printf("%s: loads\n", input.c_str());
    for (const std::string& line : check.summary) {
        std::printf("  %s\n", line.c_str());
    }
    // Warnings are printed but leave the exit code at kExitOk, because the game still loads the
    // level.
    for (const std::string& warning : check.warnings) {
        std::printf("%s: warning: %s\n", input.c_str(), warning.c_str());
    }
    return kExitOk;
}

}  // namespace

// Declares the subcommands and their options, then lets RunTool call the chosen action. A new
// subcommand needs both an add_subcommand block and a branch in the lambda.
int main(int argc, char** argv) {
    CLI::App app{"murvo-level: makes, checks and converts levels (assets/map.dat) for Murvo Engine 3D",
                 "murvo-level"};
    ConfigureToolApp(app);
    // Exactly one subcommand must be given. The final branch of the lambda relies on this.
    app.require_subcommand(1);

    // All subcommands write to the same two strings, which works because only one of them runs.
    std::string input;
    std::string output;
    CLI::App* build = app.add_subcommand("build", "compile a text level into a level file");
    build->add_option("LEVEL", input, "the text level (see docs/levels.md)")->required();
    build->add_option("-o,--output", output, "the level file to write, e.g. assets/map.dat")
        ->required();

    CLI::App* import = app.add_subcommand("import", "convert a map of the Tiled editor into a level file");
    import->add_option("MAP", input, "the Tiled map: .tmx (XML), or .tmj or .json (JSON)")->required();
    import->add_option("-o,--output", output, "the level file to write, e.g. assets/map.dat")
        ->required();

    CLI::App* dump = app.add_subcommand("dump", "write the text form of a level file");
    dump->add_option("MAP", input, "the level file")->required();
    dump->add_option("-o,--output", output, "the text file to write (default: standard output)");

    CLI::App* check = app.add_subcommand(
        "check", "say what the game will do with a level file: loads, or rejected and why");
    check->add_option("MAP", input, "the level file")->required();

    // Captures by reference, so the action sees the values as they stand when it is called, not
    // the empty strings present here.
    return RunTool(app, argc, argv, [&]() {
        if (build->parsed()) {
            return Build(input, output);
        }
        if (import->parsed()) {
            return Import(input, output);
        }
        if (dump->parsed()) {
            return Dump(input, output);
        }
        // No test is needed: one subcommand is required, and check is the only one left.
        return Check(input);
    });
}
