// tool_entry.cpp -- parses a tool's command line and turns every failure into one line and an exit code
#include "tools/common/tool_entry.h"

#include <cstdio>
#include <new>

#include "tools/common/tool_files.h"
#include "tools/common/tool_text.h"
#include "version.h"

namespace {

// "build, extract, check" for a program with subcommands; empty without.
std::string SubcommandNames(CLI::App& app) {
    std::string names;
    // The filter that accepts everything is needed: without one, CLI11 lists only the subcommands
    // already parsed.
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        names += (names.empty() ? "" : ", ") + command->get_name();
    }
    return names;
}

bool AnySubcommandParsed(CLI::App& app) {
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (command->parsed()) {
            return true;
        }
    }
    return false;
}

// Keeps CLI11's own message unless the program has subcommands and none was recognised. Then an
// empty command line asks for one, and a first word that is not an option is named as unknown:
// with subcommands build and check, the word biuld is quoted and "build, check" listed.
int ReportBadArguments(CLI::App& app, int argc, char** argv, const CLI::ParseError& error) {
    const std::string& name = app.get_name();
    const std::string subcommands = SubcommandNames(app);
    std::string message = error.what();
    if (!subcommands.empty() && !AnySubcommandParsed(app)) {
        if (argc < 2) {
            message = "say what to do: " + subcommands;
        } else if (argv[1][0] != '-') {
            message = "unknown subcommand " + Quoted(argv[1]) + "; the subcommands are " + subcommands;
        }
    }
    PrintToolError(name, message + " (see " + name + " --help)");
    return kExitBadArguments;
}

}  // namespace

void ConfigureToolApp(CLI::App& app) {
    // The version text is built here, so the app must have its name before this call.
    app.set_version_flag("--version", app.get_name() + " " + kMurvoVersion);
    app.allow_windows_style_options(false);
}

void PrintToolError(const std::string& name, std::string_view message) {
    // The newline is added after the escaping, which would otherwise turn it into visible
    // characters.
    const std::string line = name + ": " + PrintableText(message, kMaxMessageBytes) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int RunTool(CLI::App& app, int argc, char** argv, const std::function<int()>& run) {
    try {
        // The inner try deals with parse errors alone; the outer one also covers parsing and
        // reporting, so running out of memory there still gives a line and an exit code.
        try {
            app.parse(argc, argv);
        } catch (const CLI::ParseError& error) {
            // CLI11 signals --help and --version by throwing too, with the success code; exit
            // prints their text.
            if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
                return app.exit(error);
            }
            return ReportBadArguments(app, argc, argv, error);
        }
        return run();
    } catch (const ToolInputError& error) {
        PrintToolError(app.get_name(), error.message);
        return kExitBadInput;
    } catch (const std::bad_alloc&) {
        PrintToolError(app.get_name(), "out of memory");
        return kExitBadInput;
    }
}
