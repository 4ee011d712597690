// entry.cpp -- the process entry of the game on each platform: the command line, then RunEngine
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/command_line.h"
#include "app/data_folder.h"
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

// A complaint (one line, whatever the user typed in it made safe for a terminal) to stderr;
// Windows also shows it in a message box, since a program started from Explorer has no console.
void Complain(const std::string& line) {
    const std::string text = PrintableText(line, kMaxMessageBytes) + "\n";
    std::fputs(text.c_str(), stderr);
#ifdef _WIN32
    MessageBoxA(nullptr, text.c_str(), "murvo3d", MB_OK | MB_ICONERROR);
#endif
}

#ifdef _WIN32

// A box taller than this many lines would not fit a small screen.
constexpr int kMaxBoxLines = 20;

constexpr char kHelpBoxText[] =
    "murvo3d walks through a level of walls, doors and sprites.\n\n"
    "Its options are too many for this box. To see them, open a Command Prompt in this folder "
    "and type:\n\n    murvo3d.exe --help\n\n"
    "README.txt beside murvo3d.exe (README.md in the sources) tells the keys and how to play a "
    "level folder.";

// Help and version go where a user started the game from: to standard output when it leads to
// a file, a pipe or a console, to the console of the Command Prompt the game was started from,
// and otherwise (Explorer) into a box that fits the screen: a long text is replaced by a pointer.
bool LeadsSomewhere(HANDLE output) {
    if (output == nullptr || output == INVALID_HANDLE_VALUE) {
        return false;
    }
    const DWORD type = GetFileType(output);
    DWORD mode = 0;
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE ||
           (type == FILE_TYPE_CHAR && GetConsoleMode(output, &mode) != FALSE);
}

void Show(const std::string& text) {
    if (LeadsSomewhere(GetStdHandle(STD_OUTPUT_HANDLE))) {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        return;
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS) != FALSE) {
        const HANDLE console = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            // The prompt is already on the console's last line: the text starts below it.
            const std::string shown = "\n" + text;
            DWORD written = 0;
            WriteFile(console, shown.data(), static_cast<DWORD>(shown.size()), &written, nullptr);
            CloseHandle(console);
            FreeConsole();
            return;
        }
        FreeConsole();
    }
    int lines = 0;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    MessageBoxA(nullptr, lines > kMaxBoxLines ? kHelpBoxText : text.c_str(), "murvo3d", MB_OK);
}

#else

void Show(const std::string& text) {
    std::fputs(text.c_str(), stdout);
}

#endif

// With no argument no setting changes anything: the game starts with its defaults.
int StartGame(int argc, const char* const* argv) {
    const CommandLineResult parsed = ParseGameCommandLine(argc, argv);
    if (parsed.outcome == CommandLineOutcome::kShowText) {
        Show(parsed.text);
        return 0;
    }
    if (parsed.outcome == CommandLineOutcome::kBadArguments) {
        Complain(parsed.text);
        return kExitBadArguments;
    }
    ShellStart.argumentsGiven = argc > 1 ? 1 : 0;
    FindDataFolder();
    std::string error;
    if (!PrepareGame(parsed.options, error)) {
        Complain("murvo3d: " + error);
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
