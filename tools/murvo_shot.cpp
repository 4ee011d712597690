// murvo_shot.cpp -- murvo-shot: runs the engine headless and writes the picture of frame N as a PNG
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/main_loop.h"
#include "core/engine_state.h"
#include "platform/headless.h"
#include "tools/png_image.h"
#include "tools/tool_files.h"
#include "version.h"

// Turns a command line into settings for the headless layer, runs the engine once under them and
// saves the last presented picture. Arguments and the keys file are checked before the layer is
// touched, so bad input ends the program with kExitBadArguments and no picture. main then hands
// over the start tick, key lines, frame limit and optional pose, runs the engine, and reads the
// layer's trace to see whether the frame asked for was reached. The parsers return false and fill
// one shared error string, which main prints.
static_assert(kHeadlessFrameWidth == kScreenWidth && kHeadlessFrameHeight == kScreenHeight,
              "the headless layer captures the whole framebuffer");

namespace {

// The engine ran, but not to the frame asked for, or the picture could not be written.
constexpr int kRunFailed = 1;

constexpr const char kUsage[] =
    "usage: murvo-shot --out FILE.png [--frames N] [--keys FILE] [--pose X,Y,ANGLE] "
    "[--scale 1|4] [--start-tick T]";

// Nothing ties this text to the code: its defaults repeat ShotOptions, its key names kKeyNames and
// its ranges ParseArguments, so a change there needs one here.
constexpr const char kHelp[] =
    "Runs the engine headless in the current directory and writes the picture presented by\n"
    "frame N as a PNG.\n"
    "  --out FILE.png     the picture to write (required)\n"
    "  --frames N         the frame to write, at least 1 (default 1)\n"
    "  --keys FILE        line i lists the keys held in frame i: W A S D E M Up Down Left\n"
    "                     Right Space Shift Esc, separated by blanks, in any letter case\n"
    "  --pose X,Y,ANGLE   the player's position and facing before frame 1\n"
    "  --scale 1|4        320 x 240, or 1280 x 960 with each pixel a 4 x 4 block (default 1)\n"
    "  --start-tick T     the virtual clock's first tick (default 0)\n"
    "  --help, --version  this text, or the version\n";

enum class Request { kShot, kHelp, kVersion };

// The member values are the defaults of options that are not given; a repeated option overwrites
// its earlier value. The object must outlive the run, because ApplyPose gets a pointer to `pose`.
struct ShotOptions {
    std::string out;
    uint32_t frames = 1;
    std::string keysPath;  // empty: no key is held
    // A flag of its own, because --pose 0,0,0 is a real request that the zeroed record could not
    // be told from.
    bool posed = false;
    PlayerStateRecord pose{};
    int32_t scale = 1;
    uint32_t startTick = 0;
};

// SameKeyName folds the script's word but not `name`, so a name with a capital letter here would
// match nothing.
struct KeyName {
    std::string_view name;
    int virtualKey;
};

constexpr KeyName kKeyNames[] = {
    {"w", 'W'},          {"a", 'A'},          {"s", 'S'},          {"d", 'D'},
    {"e", 'E'},          {"m", 'M'},          {"up", VK_UP},       {"down", VK_DOWN},
    {"left", VK_LEFT},   {"right", VK_RIGHT}, {"space", VK_SPACE}, {"shift", VK_SHIFT},
    {"esc", VK_ESCAPE},
};

// Applied from the layer's start-up callback, once start-up has placed the player.
void ApplyPose(void* context) {
    const PlayerStateRecord& pose = *static_cast<const PlayerStateRecord*>(context);
    PlayerState.x = pose.x;
    PlayerState.y = pose.y;
    // Any 32-bit angle from the command line, negative ones included, is cut to the bits of
    // kAngleMask here; ParsePose leaves it as typed.
    PlayerState.angle = pose.angle & kAngleMask;
}

bool Fail(std::string& error, const std::string& message) {
    error = message;
    return false;
}

enum class NumberResult { kOk, kNotANumber, kOutOfRange };

// A whole decimal number: an optional '-' and digits, nothing else; then within [low, high].
NumberResult ParseInteger(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    const size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == digits) {
        return NumberResult::kNotANumber;
    }
    // strtoll would skip leading blanks, take a '+' and stop quietly at "12x"; checking the
    // characters first rules these out, so its end pointer is not needed.
    for (size_t i = digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return NumberResult::kNotANumber;
        }
    }
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || parsed < low || parsed > high) {
        return NumberResult::kOutOfRange;
    }
    value = parsed;
    return NumberResult::kOk;
}

bool SameKeyName(std::string_view word, std::string_view lowerName) {
    if (word.size() != lowerName.size()) {
        return false;
    }
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = word[i] >= 'A' && word[i] <= 'Z' ? static_cast<char>(word[i] - 'A' + 'a')
                                                         : word[i];
        if (c != lowerName[i]) {
            return false;
        }
    }
    return true;
}

// '\r' counts as a blank so that a line ending in "\r\n", cut at the '\n', does not leave it stuck
// to the last key. '\n' itself is missing because it separates frames.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The keys script: line i (1-based) names the keys held in frame i. Every line is checked; only
// the first `frames` are kept, since the run ends with frame `frames`.
bool ParseKeysScript(std::string_view text, const std::string& path, uint32_t frames,
                     std::vector<HeadlessKeyLine>& lines, std::string& error) {
    uint32_t lineNumber = 0;
    size_t lineStart = 0;
    // Empty text gives no lines, and a final '\n' does not start another one. "w\n\nd" gives
    // three: W held, nothing held, D held.
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            lineEnd = text.size();
        }
        ++lineNumber;
        HeadlessKeyLine held{};
        size_t at = lineStart;
        while (at < lineEnd) {
            if (IsBlank(text[at])) {
                ++at;
                continue;
            }
            size_t wordEnd = at;
            while (wordEnd < lineEnd && !IsBlank(text[wordEnd])) {
                ++wordEnd;
            }
            const std::string_view word = text.substr(at, wordEnd - at);
            int virtualKey = -1;
            for (const KeyName& key : kKeyNames) {
                if (SameKeyName(word, key.name)) {
                    virtualKey = key.virtualKey;
                }
            }
            if (virtualKey < 0) {
                return Fail(error, "keys file '" + path + "' line " + std::to_string(lineNumber) +
                                       ": unknown key '" + std::string(word) + "'");
            }
            HeadlessHoldKey(held, virtualKey);
            at = wordEnd;
        }
        // A blank line is pushed too, which keeps lines[k] the keys of frame k + 1.
        if (lineNumber <= frames) {
            lines.push_back(held);
        }
        lineStart = lineEnd + 1;
    }
    return true;
}

bool ReadKeysFile(const std::string& path, uint32_t frames, std::vector<HeadlessKeyLine>& lines,
                  std::string& error) {
    std::string text;
    std::string reason;
    if (!ReadInputFile(path, kMaxInputBytes, text, reason)) {
        return Fail(error, "--keys '" + path + "': " + reason);
    }
    return ParseKeysScript(text, path, frames, lines, error);
}

bool ParsePose(const std::string& text, PlayerStateRecord& pose) {
    int64_t parts[3];
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = text.find(',', start);
        // A comma must follow the first two numbers and not the third: "1,2" fails at i = 1 and
        // "1,2,3,4" at i = 2.
        if ((i < 2) != (comma != std::string::npos)) {
            return false;
        }
        const std::string part =
            text.substr(start, i < 2 ? comma - start : std::string::npos);
        if (ParseInteger(part, INT32_MIN, INT32_MAX, parts[i]) != NumberResult::kOk) {
            return false;
        }
        // After the third number `comma` is npos and this wraps to 0, but the loop is over and
        // `start` is not read again.
        start = comma + 1;
    }
    pose = PlayerStateRecord{static_cast<int32_t>(parts[0]), static_cast<int32_t>(parts[1]),
                             static_cast<int32_t>(parts[2])};
    return true;
}

// A lone "--" is not an option here, and text with one dash, such as the pose "-64,0,0", passes as
// a value.
bool IsOption(const std::string& text) {
    return text.size() > 2 && text[0] == '-' && text[1] == '-';
}

// Fills `options`; --help and --version anywhere on the line win over everything else.
bool ParseArguments(int argc, char** argv, Request& request, ShotOptions& options,
                    std::string& error) {
    request = Request::kShot;
    // This pass looks at values as well, so `--out --help` prints the help. --help ends it at
    // once, while after --version it goes on, in case --help follows.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") {
            request = Request::kHelp;
            return true;
        }
        if (option == "--version" && request == Request::kShot) {
            request = Request::kVersion;
        }
    }
    if (request != Request::kShot) {
        return true;
    }
    bool haveOut = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Names are tested before the value, so an unknown last word is reported as unknown. The
        // final else below takes whatever is left as --start-tick, so a new option needs an entry
        // here and a branch there.
        if (option != "--out" && option != "--frames" && option != "--keys" &&
            option != "--pose" && option != "--scale" && option != "--start-tick") {
            return Fail(error, "unknown option '" + option + "'; " + kUsage);
        }
        if (i + 1 >= argc) {
            return Fail(error, option + " needs a value");
        }
        const std::string value = argv[++i];
        // Catches a forgotten value: `--out --frames 3` would otherwise take "--frames" as the
        // file name and then trip over the 3.
        if (IsOption(value)) {
            return Fail(error, option + " needs a value, not the option '" + value + "'");
        }
        int64_t number = 0;
        if (option == "--out") {
            if (value.empty()) {
                return Fail(error, "--out needs a file name");
            }
            options.out = value;
            haveOut = true;
        } else if (option == "--frames") {
            const NumberResult result = ParseInteger(value, 1, UINT32_MAX, number);
            if (result == NumberResult::kNotANumber) {
                return Fail(error, "--frames: '" + value + "' is not a whole number");
            }
            if (result == NumberResult::kOutOfRange) {
                return Fail(error, "--frames: " + value + " is out of range (1 to 4294967295)");
            }
            options.frames = static_cast<uint32_t>(number);
        } else if (option == "--keys") {
            // An empty path would mean "no keys file" to main and pass unnoticed.
            if (value.empty()) {
                return Fail(error, "--keys needs a file name");
            }
            options.keysPath = value;
        } else if (option == "--pose") {
            if (!ParsePose(value, options.pose)) {
                return Fail(error, "--pose: '" + value +
                                       "' is not X,Y,ANGLE (three whole 32-bit numbers)");
            }
            options.posed = true;
        } else if (option == "--scale") {
            if (value != "1" && value != "4") {
                return Fail(error, "--scale: '" + value + "' is not 1 or 4");
            }
            options.scale = value == "1" ? 1 : 4;
        } else {
            if (ParseInteger(value, 0, UINT32_MAX, number) != NumberResult::kOk) {
                return Fail(error, "--start-tick: '" + value +
                                       "' is not a whole number from 0 to 4294967295");
            }
            options.startTick = static_cast<uint32_t>(number);
        }
    }
    if (!haveOut) {
        return Fail(error, "--out FILE.png is required; " + std::string(kUsage));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Request request = Request::kShot;
    ShotOptions options;
    std::string error;
    std::vector<HeadlessKeyLine> keyLines;
    // With --help or --version the options are still at their defaults, so keysPath is empty and
    // no file is read.
    if (!ParseArguments(argc, argv, request, options, error) ||
        (!options.keysPath.empty() &&
         !ReadKeysFile(options.keysPath, options.frames, keyLines, error))) {
        std::fprintf(stderr, "murvo-shot: %s\n", error.c_str());
        return kExitBadArguments;
    }
    if (request == Request::kHelp) {
        std::printf("%s\n%s", kUsage, kHelp);
        return 0;
    }
    if (request == Request::kVersion) {
        std::printf("murvo-shot %s\n", kMurvoVersion);
        return 0;
    }

    // The reset comes before the settings so that it cannot undo them, and the settings come
    // before HeadlessRun, which works under them.
    HeadlessReset();
    HeadlessSetClock(options.startTick);
    HeadlessSetKeyLines(std::move(keyLines));
    HeadlessSetCloseAfterFrames(options.frames);
    if (options.posed) {
        // ApplyPose reads options.pose through this address during the run, so `options` must not
        // be moved or destroyed before HeadlessRun returns.
        HeadlessSetStartedCallback(ApplyPose, &options.pose);
    }
    const int exitCode = HeadlessRun(RunEngine);

    const HeadlessTraceRecord& trace = HeadlessTrace();
    if (exitCode != 0) {
        std::fprintf(stderr, "murvo-shot: the engine ended with exit code %d\n", exitCode);
        return kRunFailed;
    }
    // An engine that ends by itself with code 0 at frame 3 of 10 leaves frame 3 in lastPresented;
    // without this test it would be saved as frame 10.
    if (trace.presentationCount != options.frames) {
        std::fprintf(stderr, "murvo-shot: the engine ended after frame %u, before frame %u\n",
                     trace.presentationCount, options.frames);
        return kRunFailed;
    }
    if (!WritePng(options.out, trace.lastPresented, kScreenWidth, kScreenHeight, options.scale)) {
        std::fprintf(stderr, "murvo-shot: cannot write '%s'\n", options.out.c_str());
        return kRunFailed;
    }
    return 0;
}
