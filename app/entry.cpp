// entry.cpp -- the process entry of the game on each platform: the command line, then RunEngine
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/command_line.h"
#include "app/game_setup.h"
#include "app/main_loop.h"
#include "app/shell_records.h"
#include "core/printable_text.h"
#include "platform/winapi.h"

#ifdef __EMSCRIPTEN__

// A page has no command line: the game starts as it does without arguments. Leaving the parser
// out keeps the browser's module small.
int main() {
    RunEngine();
}

#else

namespace {

constexpr int kExitBadArguments = 2;

// Help and version to stdout; a complaint (one line, whatever the user typed in it made safe for
// a terminal) to stderr. Windows also shows them in a message box,
// since a program started from Explorer has no console.
void Tell(const std::string& text, bool complaint) {
    std::fputs(text.c_str(), complaint ? stderr : stdout);
#ifdef _WIN32
    MessageBoxA(nullptr, text.c_str(), "murvo3d", complaint ? MB_OK | MB_ICONERROR : MB_OK);
#endif
}

// With no argument no setting changes anything: the game starts with its defaults.
int StartGame(int argc, const char* const* argv) {
    const CommandLineResult parsed = ParseGameCommandLine(argc, argv);
    if (parsed.outcome == CommandLineOutcome::kShowText) {
        Tell(parsed.text, false);
        return 0;
    }
    if (parsed.outcome == CommandLineOutcome::kBadArguments) {
        Tell(PrintableText(parsed.text, kMaxMessageBytes) + "\n", true);
        return kExitBadArguments;
    }
    ShellStart.argumentsGiven = argc > 1 ? 1 : 0;
    std::string error;
    if (!PrepareGame(parsed.options, error)) {
        Tell(PrintableText("murvo3d: " + error, kMaxMessageBytes) + "\n", true);
        return kExitBadArguments;
    }
    RunEngine();
}

}  // namespace

#ifdef _WIN32

// A GUI program: the C runtime splits the command line by the platform's rules into __argv, as
// it does for a console program. The show-window value is not read; RunEngine ends the process.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return StartGame(__argc, __argv);
}

#else

int main(int argc, char** argv) {
    return StartGame(argc, argv);
}

#endif

#endif
