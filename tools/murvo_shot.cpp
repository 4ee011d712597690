// murvo_shot.cpp -- murvo-shot: runs the engine headless and writes the picture of frame N as a PNG
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_loop.h"
#include "platform/headless.h"
#include "core/engine_state.h"
#include "tools/png_image.h"

namespace {

constexpr int kBadArguments = 2;
constexpr int kRunFailed = 1;

constexpr const char kUsage[] =
    "usage: murvo-shot --out FILE.png [--frames N] [--keys FILE] [--pose X,Y,ANGLE] "
    "[--scale 1|4] [--start-tick T]";

struct ShotOptions {
    std::string out;
    uint32_t frames = 1;
    std::vector<std::vector<int>> keys;
    bool posed = false;
    PlayerStateRecord pose{};
    int32_t scale = 1;
    uint32_t startTick = 0;
};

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

// The pose is applied from the layer's start-up callback, which takes no arguments.
PlayerStateRecord PendingPose;

void ApplyPose() {
    PlayerState.x = PendingPose.x;
    PlayerState.y = PendingPose.y;
    PlayerState.angle = PendingPose.angle & kAngleMask;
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
    for (size_t i = digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return NumberResult::kNotANumber;
        }
    }
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || parsed < low || parsed > high) {
        return NumberResult::kOutOfRange;
    }
    value = parsed;
    return NumberResult::kOk;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

bool ReadWholeFile(const std::string& path, std::string& contents) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        contents.append(buffer, got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

bool ReadKeysFile(const std::string& path, std::vector<std::vector<int>>& frames,
                  std::string& error) {
    std::string contents;
    if (!ReadWholeFile(path, contents)) {
        return Fail(error, "cannot read keys file '" + path + "'");
    }
    std::istringstream lines(contents);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        std::vector<int> held;
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            const std::string name = Lower(word);
            int virtualKey = -1;
            for (const KeyName& key : kKeyNames) {
                if (key.name == name) {
                    virtualKey = key.virtualKey;
                }
            }
            if (virtualKey < 0) {
                return Fail(error, "keys file '" + path + "' line " + std::to_string(lineNumber) +
                                       ": unknown key '" + word + "'");
            }
            held.push_back(virtualKey);
        }
        frames.push_back(held);
    }
    return true;
}

bool ParsePose(const std::string& text, PlayerStateRecord& pose) {
    int64_t parts[3];
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = text.find(',', start);
        if ((i < 2) != (comma != std::string::npos)) {
            return false;
        }
        const std::string part =
            text.substr(start, i < 2 ? comma - start : std::string::npos);
        if (ParseInteger(part, INT32_MIN, INT32_MAX, parts[i]) != NumberResult::kOk) {
            return false;
        }
        start = comma + 1;
    }
    pose = PlayerStateRecord{static_cast<int32_t>(parts[0]), static_cast<int32_t>(parts[1]),
                             static_cast<int32_t>(parts[2])};
    return true;
}

bool ParseArguments(int argc, char** argv, ShotOptions& options, std::string& error) {
    bool haveOut = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option != "--out" && option != "--frames" && option != "--keys" &&
            option != "--pose" && option != "--scale" && option != "--start-tick") {
            return Fail(error, "unknown option '" + option + "'; " + kUsage);
        }
        if (i + 1 >= argc) {
            return Fail(error, option + " needs a value");
        }
        const std::string value = argv[++i];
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
            options.keys.clear();
            if (!ReadKeysFile(value, options.keys, error)) {
                return false;
            }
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
    ShotOptions options;
    std::string error;
    if (!ParseArguments(argc, argv, options, error)) {
        std::fprintf(stderr, "murvo-shot: %s\n", error.c_str());
        return kBadArguments;
    }

    HeadlessReset();
    HeadlessSetClock(options.startTick);
    HeadlessSetKeyScript(options.keys);
    HeadlessSetCloseAfterFrames(options.frames);
    if (options.posed) {
        PendingPose = options.pose;
        HeadlessSetStartedCallback(ApplyPose);
    }
    const int exitCode = HeadlessRun(RunEngine);

    const HeadlessTraceRecord& trace = HeadlessTrace();
    if (exitCode != 0) {
        std::fprintf(stderr, "murvo-shot: the engine ended with exit code %d\n", exitCode);
        return kRunFailed;
    }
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
