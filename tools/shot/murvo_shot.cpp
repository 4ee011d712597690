// murvo_shot.cpp -- murvo-shot: runs the engine headless and writes the picture of frame N as a PNG
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <filesystem>
#include <system_error>

#include "player/demo_session.h"
#include "app/main_loop.h"
#include "core/engine_state.h"
#include "platform/headless.h"
#include "player/demo_file.h"
#include "tools/png/png_image.h"
#include "tools/common/tool_files.h"
#include "tools/common/tool_output.h"
#include "version.h"

static_assert(kHeadlessFrameWidth == kScreenWidth && kHeadlessFrameHeight == kScreenHeight,
              "the headless layer captures the whole framebuffer");

namespace {

// The engine ran, but not to the frame asked for, or the picture could not be written.
constexpr int kRunFailed = 1;

constexpr const char kUsage[] =
    "usage: murvo-shot --out FILE.png [--frames N] [--keys FILE] [--pose X,Y,ANGLE] "
    "[--scale 1|4] [--start-tick T] [--sequence DIR [--every K]]";

constexpr const char kHelp[] =
    "Runs the engine headless in the current directory and writes the picture presented by\n"
    "frame N as a PNG, or the pictures of frames K, 2K, 3K ... up to N as numbered PNGs.\n"
    "  --out FILE.png     the picture of frame N to write\n"
    "  --sequence DIR     write the pictures to DIR/000001.png, DIR/000002.png, ...; DIR is\n"
    "                     made when missing\n"
    "  --every K          with --sequence: every K-th frame, at least 1 (default 1)\n"
    "  --frames N         the last frame, at least 1 (default 1)\n"
    "  --keys FILE        a keys file or a demo recorded by murvo3d --record: line i lists\n"
    "                     the keys held in frame i (W A S D E M Up Down Left Right Space\n"
    "                     Shift Esc, separated by blanks, in any letter case); lines that\n"
    "                     start with # are comments; NAME:pressed, NAME:down and\n"
    "                     NAME:down+pressed give a key query's two bits exactly\n"
    "  --pose X,Y,ANGLE   the player's position and facing before frame 1\n"
    "  --scale 1|4        320 x 240, or 1280 x 960 with each pixel a 4 x 4 block (default 1)\n"
    "  --start-tick T     the virtual clock's first tick (default 0)\n"
    "  --help, --version  this text, or the version\n"
    "With --sequence, --out may be left out.\n";

enum class Request { kShot, kHelp, kVersion };

struct ShotOptions {
    std::string out;
    std::string sequenceDir;  // empty: no sequence
    uint32_t every = 1;
    uint32_t frames = 1;
    std::string keysPath;  // empty: no key is held
    bool posed = false;
    PlayerStateRecord pose{};
    int32_t scale = 1;
    uint32_t startTick = 0;
};

// Applied from the layer's start-up callback, once start-up has placed the player.
void ApplyPose(void* context) {
    const PlayerStateRecord& pose = *static_cast<const PlayerStateRecord*>(context);
    PlayerState.x = pose.x;
    PlayerState.y = pose.y;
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

// The keys file is read with the game's own demo parser and played back through the game's
// own demo playback, so a demo renders here exactly as it played in the window. Every line is
// checked; only the first `frames` frames are kept, since the run ends with frame `frames`.
bool ReadKeysFile(const std::string& path, uint32_t frames, std::vector<DemoFrame>& keyFrames,
                  std::string& error) {
    std::string text;
    std::string reason;
    if (!ReadInputFile(path, kMaxInputBytes, text, reason)) {
        return Fail(error, "--keys '" + path + "': " + reason);
    }
    size_t count = 0;
    DemoParseError parseError{};
    if (!ParseDemoText(text.data(), text.size(), nullptr, 0, count, parseError)) {
        return Fail(error, "keys file '" + path + "' line " + std::to_string(parseError.line) +
                               " column " + std::to_string(parseError.column) + ": " +
                               parseError.reason + " '" +
                               text.substr(parseError.wordOffset, parseError.wordLength) + "'");
    }
    keyFrames.assign(count < frames ? count : frames, kDemoNoKeys);
    ParseDemoText(text.data(), text.size(), keyFrames.data(), keyFrames.size(), count, parseError);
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

bool IsOption(const std::string& text) {
    return text.size() > 2 && text[0] == '-' && text[1] == '-';
}

// Fills `options`; --help and --version anywhere on the line win over everything else.
bool ParseArguments(int argc, char** argv, Request& request, ShotOptions& options,
                    std::string& error) {
    request = Request::kShot;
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
        if (option != "--out" && option != "--frames" && option != "--keys" &&
            option != "--pose" && option != "--scale" && option != "--start-tick" &&
            option != "--sequence" && option != "--every") {
            return Fail(error, "unknown option '" + option + "'; " + kUsage);
        }
        if (i + 1 >= argc) {
            return Fail(error, option + " needs a value");
        }
        const std::string value = argv[++i];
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
        } else if (option == "--sequence") {
            if (value.empty()) {
                return Fail(error, "--sequence needs a folder name");
            }
            options.sequenceDir = value;
            haveOut = true;
        } else if (option == "--every") {
            const NumberResult result = ParseInteger(value, 1, UINT32_MAX, number);
            if (result != NumberResult::kOk) {
                return Fail(error, "--every: '" + value +
                                       "' is not a whole number from 1 to 4294967295");
            }
            options.every = static_cast<uint32_t>(number);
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
        return Fail(error, "--out FILE.png or --sequence DIR is required; " + std::string(kUsage));
    }
    return true;
}

// The pictures of --sequence, written as the frames are presented and put in place only when
// the run reaches its last frame.
struct SequenceWriter {
    std::string dir;
    uint32_t every = 1;
    int32_t scale = 1;
    bool createdDir = false;
    uint32_t pictures = 0;
    OutputBatch batch;
    std::string failedPath;  // the picture that could not be written; nothing after it is
    std::string error;
};

void WriteSequencePicture(void* context, uint32_t presentation) {
    SequenceWriter& writer = *static_cast<SequenceWriter*>(context);
    if (!writer.failedPath.empty() || presentation % writer.every != 0) {
        return;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%06u.png", static_cast<unsigned>(writer.pictures + 1));
    const std::string path = (std::filesystem::path(writer.dir) / name).string();
    std::string bytes;
    if (!EncodeScaledPng(HeadlessTrace().lastPresented, kScreenWidth, kScreenHeight, writer.scale,
                         bytes) ||
        !writer.batch.Add(path, bytes, writer.error)) {
        writer.failedPath = path;
        return;
    }
    ++writer.pictures;
}

bool PrepareSequenceDir(SequenceWriter& writer, std::string& error) {
    std::error_code code;
    if (std::filesystem::is_directory(writer.dir, code)) {
        return true;
    }
    if (!std::filesystem::create_directory(writer.dir, code) || code) {
        return Fail(error, "--sequence '" + writer.dir + "': cannot make the folder" +
                               (code ? ": " + code.message() : std::string()));
    }
    writer.createdDir = true;
    return true;
}

int Run(ShotOptions& options, const std::vector<DemoFrame>& keyFrames,
        SequenceWriter& sequence) {
    HeadlessReset();
    HeadlessSetClock(options.startTick);
    StartDemoPlayback(keyFrames.data(), keyFrames.size());
    HeadlessSetCloseAfterFrames(options.frames);
    if (options.posed) {
        HeadlessSetStartedCallback(ApplyPose, &options.pose);
    }
    if (!options.sequenceDir.empty()) {
        HeadlessSetPresentCallback(WriteSequencePicture, &sequence);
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
    if (!sequence.failedPath.empty() ||
        (!options.sequenceDir.empty() && !sequence.batch.Commit(sequence.failedPath, sequence.error))) {
        std::fprintf(stderr, "murvo-shot: cannot write '%s': %s\n", sequence.failedPath.c_str(),
                     sequence.error.c_str());
        return kRunFailed;
    }
    std::string bytes;
    std::string error;
    if (!options.out.empty() &&
        (!EncodeScaledPng(trace.lastPresented, kScreenWidth, kScreenHeight, options.scale, bytes) ||
         !WriteOutputFile(options.out, bytes, error))) {
        std::fprintf(stderr, "murvo-shot: cannot write '%s': %s\n", options.out.c_str(), error.c_str());
        return kRunFailed;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Request request = Request::kShot;
    ShotOptions options;
    std::string error;
    std::vector<DemoFrame> keyFrames;
    if (!ParseArguments(argc, argv, request, options, error) ||
        (!options.keysPath.empty() &&
         !ReadKeysFile(options.keysPath, options.frames, keyFrames, error))) {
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
    SequenceWriter sequence;
    sequence.dir = options.sequenceDir;
    sequence.every = options.every;
    sequence.scale = options.scale;
    if (!options.sequenceDir.empty() && !PrepareSequenceDir(sequence, error)) {
        std::fprintf(stderr, "murvo-shot: %s\n", error.c_str());
        return kExitBadArguments;
    }
    const int exitCode = Run(options, keyFrames, sequence);
    if (exitCode != 0) {
        // The pictures not put in place go first, then the folder when this run made it.
        sequence.batch.Discard();
        std::error_code ignored;
        if (sequence.createdDir) {
            std::filesystem::remove(sequence.dir, ignored);
        }
    }
    return exitCode;
}
