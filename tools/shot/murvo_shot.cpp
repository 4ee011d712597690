// murvo_shot.cpp -- murvo-shot: runs the engine headless and writes the picture of frame N as a PNG
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include <filesystem>
#include <system_error>

#include "app/demo_text.h"
#include "app/level_chain.h"
#include "app/main_loop.h"
#include "app/settings_options.h"
#include "app/timedemo.h"
#include "core/engine_state.h"
#include "platform/headless.h"
#include "platform/headless_audio.h"
#include "sound/audio_out.h"
#include "sound/synth.h"
#include "player/demo_file.h"
#include "player/settings.h"
#include "tools/png/png_image.h"
#include "tools/common/tool_entry.h"
#include "tools/common/tool_files.h"
#include "tools/common/tool_output.h"
#include "tools/common/tool_text.h"
#include "tools/shot/wave_file.h"
#include "version.h"
#include "world/game_file.h"
#include "world/zip_reader.h"

// Turns a command line into a windowless engine run on a virtual clock and writes what that run
// showed or played. main answers --help and --version itself, then CheckArguments turns the typed
// strings of ShotArguments into ShotOptions. Shoot loads the keys, enters the folder or mounts the
// game file and prepares the sequence folder, and Run sets up the headless layer, runs the engine
// and writes the results. The callbacks reach their data through context pointers, so those
// objects must outlive the run. Input files named by options are read before the current directory
// can change.
static_assert(kHeadlessFrameWidth == kScreenWidth && kHeadlessFrameHeight == kScreenHeight,
              "the headless layer captures the whole framebuffer");

namespace {

// The engine ran, but not to the frame asked for, or the picture could not be written.
constexpr int kRunFailed = 1;
constexpr char kProgram[] = "murvo-shot";

constexpr const char kUsage[] =
    "usage: murvo-shot --out FILE.png [--frames N] [--keys FILE] [--pose X,Y,ANGLE] "
    "[--scale 1|4] [--start-tick T] [--level N] [--config FILE] [--sequence DIR [--every K]]\n"
    "       [--audio FILE.wav] [FOLDER|GAME.zip]\n"
    "       murvo-shot --timedemo DEMO [--present] [--out FILE.png] [--pose X,Y,ANGLE] "
    "[--start-tick T] [--config FILE] [--audio FILE.wav] [FOLDER|GAME.zip]";

// Printed after kUsage for --help. The option names and defaults are repeated here by hand, so a
// new option needs a line here, one in kUsage, an entry in kValueOptions if it takes a value, and
// a check in CheckArguments.
constexpr const char kHelp[] =
    "Runs the engine headless in the current directory and writes the picture presented by\n"
    "frame N as a PNG, or the pictures of frames K, 2K, 3K ... up to N as numbered PNGs.\n"
    "  FOLDER|GAME.zip    play FOLDER's assets as if it were the current directory, or the\n"
    "                     game file that murvo-pack game makes; the other paths still count\n"
    "                     from the current directory\n"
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
    "  --level N          start at the N-th level of the chain from assets\\map.dat, at least 1\n"
    "                     (default 1); a shorter chain starts at its last level\n"
    "  --config FILE      the settings of the config file FILE, read as murvo3d reads it (by\n"
    "                     default no file: the default settings)\n"
    "  --timedemo DEMO    play every frame of DEMO as --keys does and print how long the frame\n"
    "                     work took: N frames in T s: F fps; per frame min / median / max\n"
    "                     X / Y / Z ms; --out then writes the last frame's picture\n"
    "  --present          with --timedemo: count the headless presentation in each frame\n"
    "  --audio FILE.wav   also write every sample mixed during the frames run, as 16-bit\n"
    "                     stereo PCM at 48000 Hz\n"
    "  --help, --version  this text, or the version\n"
    "With --sequence, --timedemo or --audio, --out may be left out.\n";

// The checked form of the command line, with defaults for whatever was not given. An empty string
// means the option was not used, which is why CheckArguments refuses empty output names. Shoot and
// its helpers still change it: --timedemo replaces `frames`, and entering a folder rewrites the
// output paths.
struct ShotOptions {
    std::string folder;  // empty: the current directory's assets
    std::string out;
    std::string sequenceDir;  // empty: no sequence
    uint32_t every = 1;
    uint32_t frames = 1;
    std::string keysPath;  // empty: no key is held
    // Needed beside `pose` because 0,0,0 is a pose a user may ask for, so zeros cannot stand for
    // "not given".
    bool posed = false;
    PlayerStateRecord pose{};
    int32_t scale = 1;
    uint32_t startTick = 0;
    uint32_t level = 1;
    std::string timedemoPath;  // empty: no timedemo
    bool countsPresent = false;
    GameSettingsRecord settings = kDefaultGameSettings;
    std::string audioPath;  // empty: the samples are not kept
};

// Applied from the layer's start-up callback, once start-up has placed the player.
void ApplyPose(void* context) {
    // The pointer is the one Run registers, &options.pose, and the cast must match that type.
    const PlayerStateRecord& pose = *static_cast<const PlayerStateRecord*>(context);
    PlayerState.x = pose.x;
    PlayerState.y = pose.y;
    // The mask lets the command line take any 32-bit angle: bits outside kAngleMask are dropped,
    // so -1 becomes kAngleMask itself.
    PlayerState.angle = pose.angle & kAngleMask;
}

// Returns false every time, so a caller can set its message and report failure in a single return
// statement.
bool Fail(std::string& error, const std::string& message) {
    error = message;
    return false;
}

// The keys file is read with the game's own demo reader and played back through the game's own
// demo playback, so a demo renders here exactly as it played in the window. Every line is
// checked; only the first `frames` frames are played, since the run ends with frame `frames`.
bool ReadKeysFile(const char* option, const std::string& path, std::string& error) {
    std::string text;
    std::string reason;
    // The size limit applies while reading, before the demo reader sees the text. The message
    // starts with the option's name because both --keys and --timedemo come through here.
    if (!ReadInputFile(path, kMaxDemoBytes, text, reason)) {
        return Fail(error, std::string(option) + " " + Quoted(path) + ": " + reason);
    }
    // The text is moved into the game's demo storage and not returned. KeptDemoFrames and
    // PlayKeptDemo work from that storage later, so this call has to come before either of them.
    if (!KeepDemoText(std::move(text), kProgram, reason)) {
        return Fail(error, "keys file " + Quoted(path) + " " + reason);
    }
    return true;
}

// Splits the text at its commas and fills `pose` only when all three parts are valid. For
// "10,-20,90" the commas are found at 2 and 6, giving "10", "-20" and "90". An empty part goes to
// ParseInteger like any other text and must pass it.
bool ParsePose(const std::string& text, PlayerStateRecord& pose) {
    int64_t parts[3];
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = text.find(',', start);
        // The first two parts must end at a comma and the third must not have one, so both "1,2"
        // and "1,2,3,4" are refused.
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

// Only a double dash followed by more text counts. A value such as -5,0,90 for --pose or a lone -
// for --out starts with one dash and stays usable as a value.
bool IsOption(const std::string& text) {
    return text.size() > 2 && text[0] == '-' && text[1] == '-';
}

// The command line as typed; each value is checked after parsing.
struct ShotArguments {
    std::string folder;
    bool present = false;
    std::string out;
    std::string sequence;
    std::string every;
    std::string frames;
    std::string keys;
    std::string pose;
    std::string scale;
    std::string startTick;
    std::string timedemo;
    std::string level;
    std::string config;
    std::string audio;
};

// The options that take a value. AddOptions pairs this list by position with its array of strings,
// and OptionInPlaceOfValue searches it, so the order matters and an entry added here needs its
// partner there.
constexpr const char* kValueOptions[] = {"--out",  "--sequence", "--every",      "--frames",
                                         "--keys", "--pose",     "--scale",      "--start-tick",
                                         "--timedemo", "--level", "--config", "--audio"};

void AddOptions(CLI::App& app, ShotArguments& arguments) {
    // Removes CLI11's built-in help flag so that --help can be added as a plain flag and main can
    // print the text of this program instead.
    app.set_help_flag();
    app.add_flag("--help");
    app.add_flag("--present", arguments.present);
    app.add_option("FOLDER", arguments.folder);
    // Entry i receives the value of kValueOptions[i]. The loop runs to the length of
    // kValueOptions, so this array must be at least as long. The pointers lead into `arguments`,
    // which has to stay alive until parsing is over.
    std::string* values[] = {&arguments.out,   &arguments.sequence,  &arguments.every,
                             &arguments.frames, &arguments.keys,     &arguments.pose,
                             &arguments.scale,  &arguments.startTick, &arguments.timedemo,
                             &arguments.level, &arguments.config, &arguments.audio};
    for (size_t i = 0; i < std::size(kValueOptions); ++i) {
        app.add_option(kValueOptions[i], *values[i]);
    }
}

// An option written where a value belongs: CLI11 would name only the option left without it.
bool OptionInPlaceOfValue(int argc, char** argv, std::string& error) {
    // Looks at each pair of neighbouring words, so the last word is only ever tested as a value.
    // For "--out --frames 5" the pair --out, --frames matches, and the message names both. The
    // form --out=FILE is not matched, since the whole word is compared with the option's name.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        for (const char* name : kValueOptions) {
            if (option == name && IsOption(value)) {
                error = option + " needs a value, not the option " + Quoted(value);
                return true;
            }
        }
    }
    return false;
}

// Reads a whole number from `low` to 4294967295. The upper limit makes the cast to 32 bits
// lossless. `count` is written only on success, so a refused value leaves the default in place.
// With low = 1, "0" gives "is out of range (1 to 4294967295)", while "abc" gives "is not a whole
// number".
bool ParseCount(const std::string& option, const std::string& value, int64_t low,
                uint32_t& count, std::string& error) {
    int64_t number = 0;
    const NumberResult result = ParseInteger(value, low, UINT32_MAX, number);
    if (result == NumberResult::kNotANumber) {
        return Fail(error, option + ": " + Quoted(value) + " is not a whole number");
    }
    if (result == NumberResult::kOutOfRange) {
        return Fail(error, option + ": " + PrintableText(value) + " is out of range (" +
                               std::to_string(low) + " to 4294967295)");
    }
    count = static_cast<uint32_t>(number);
    return true;
}

// The options from the arguments as typed.
bool CheckArguments(const CLI::App& app, const ShotArguments& arguments, ShotOptions& options,
                    std::string& error) {
    // Asks whether the option was typed, not whether its value is empty. That tells --out "" (an
    // error) apart from no --out at all.
    const auto given = [&app](const char* name) { return app.count(name) > 0; };
    options.folder = arguments.folder;
    if (given("--out")) {
        if (arguments.out.empty()) {
            return Fail(error, "--out needs a file name");
        }
        options.out = arguments.out;
    }
    if (given("--sequence")) {
        if (arguments.sequence.empty()) {
            return Fail(error, "--sequence needs a folder name");
        }
        options.sequenceDir = arguments.sequence;
    }
    if (given("--every") && !ParseCount("--every", arguments.every, 1, options.every, error)) {
        return false;
    }
    if (given("--frames") && !ParseCount("--frames", arguments.frames, 1, options.frames, error)) {
        return false;
    }
    if (given("--keys")) {
        if (arguments.keys.empty()) {
            return Fail(error, "--keys needs a file name");
        }
        options.keysPath = arguments.keys;
    }
    if (given("--pose")) {
        if (!ParsePose(arguments.pose, options.pose)) {
            return Fail(error, "--pose: " + Quoted(arguments.pose) +
                                   " is not X,Y,ANGLE (three whole 32-bit numbers)");
        }
        options.posed = true;
    }
    if (given("--scale")) {
        // Compared as text, so "04" or "+4" is refused although it means the same number.
        if (arguments.scale != "1" && arguments.scale != "4") {
            return Fail(error, "--scale: " + Quoted(arguments.scale) + " is not 1 or 4");
        }
        options.scale = arguments.scale == "1" ? 1 : 4;
    }
    if (given("--start-tick") &&
        !ParseCount("--start-tick", arguments.startTick, 0, options.startTick, error)) {
        return false;
    }
    if (given("--level") && !ParseCount("--level", arguments.level, 1, options.level, error)) {
        return false;
    }
    // The settings are read at this point, while a relative path still counts from the directory
    // the user started in.
    if (given("--config") && !ReadConfigFile(arguments.config, options.settings, error)) {
        error = "--config: " + error;
        return false;
    }
    if (given("--audio")) {
        if (arguments.audio.empty()) {
            return Fail(error, "--audio needs a file name");
        }
        options.audioPath = arguments.audio;
    }
    if (given("--timedemo")) {
        if (arguments.timedemo.empty()) {
            return Fail(error, "--timedemo needs a file name");
        }
        // The demo decides the keys and the number of frames, so options that would set either are
        // refused, and so are the two sequence options. Refusing them beats ignoring them, because
        // the user would otherwise expect an effect.
        for (const char* other : {"--keys", "--frames", "--sequence", "--every"}) {
            if (given(other)) {
                return Fail(error, std::string("--timedemo plays the whole demo: ") + other +
                                       " does not go with it");
            }
        }
        // The timing line and the PNG bytes would be mixed in the same stream.
        if (options.out == "-") {
            return Fail(error, "--timedemo prints its result on standard output: --out - does "
                               "not go with it");
        }
        options.timedemoPath = arguments.timedemo;
        options.countsPresent = arguments.present;
        // Leaves before the test for an output option: the printed timing is already a result, so
        // --timedemo may stand without --out.
        return true;
    }
    if (arguments.present) {
        return Fail(error, "--present goes only with --timedemo");
    }
    // A run without any output would do its work and leave nothing to look at, so it is refused
    // before the engine starts.
    if (options.out.empty() && options.sequenceDir.empty() && options.audioPath.empty()) {
        return Fail(error, "--out FILE.png, --sequence DIR or --audio FILE.wav is required; " +
                               std::string(kUsage));
    }
    return true;
}

// Every sample the headless device was given, for --audio.
void KeepSamples(void* context, const int16_t* samples, uint32_t frames) {
    auto& kept = *static_cast<std::vector<int16_t>*>(context);
    // The count is in frames and each frame holds one sample per channel, so 512 stereo frames add
    // 1024 values. The cast comes before the multiplication so that the product is formed in
    // size_t.
    kept.insert(kept.end(), samples, samples + static_cast<size_t>(frames) * kAudioChannels);
}

// The pictures of --sequence, written as the frames are presented and put in place only when
// the run reaches its last frame.
struct SequenceWriter {
    std::string dir;
    uint32_t every = 1;
    int32_t scale = 1;
    // Set only when this run made the folder, so that a failed run never removes one that was
    // there before.
    bool createdDir = false;
    // Pictures added to the batch so far; the next file takes this number plus one.
    uint32_t pictures = 0;
    OutputBatch batch;
    std::string failedPath;  // the picture that could not be written; nothing after it is
    std::string error;
};

// Called for each presented frame with its number. With every = 3, presentations 3, 6 and 9 become
// 000001.png, 000002.png and 000003.png: files are numbered by picture, not by frame. The modulo
// needs `every` to be at least 1, which ParseCount ensures.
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
        // A callback has no way to return an error, so the failed path is recorded here. Later
        // calls see it and do nothing, the engine runs on, and Run reports the failure afterwards.
        writer.failedPath = path;
        return;
    }
    ++writer.pictures;
}

// Accepts a folder that exists or makes one. create_directory makes a single level, so the parent
// must already be there. The error_code overloads keep file system failures from being thrown, and
// a false result without a code is still treated as a failure.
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

// Sets up the headless layer, runs the engine to its end, then writes the results in the order
// sequence, picture, sound. Clock, settings, demo and callbacks must all be in place before
// HeadlessRun, since the frames pass inside that call. Returns 0 or kRunFailed, with the reason
// already printed.
int Run(ShotOptions& options, SequenceWriter& sequence) {
    HeadlessReset();
    HeadlessSetClock(options.startTick);
    UseGameSettings(options.settings);
    PlayKeptDemo(options.frames);
    if (!options.timedemoPath.empty()) {
        // The virtual clock makes the pacing free, and keeps every frame as --keys draws it.
        StartTimedemo(options.frames, true, options.countsPresent);
    }
    HeadlessSetCloseAfterFrames(options.frames);
    // The count is unsigned and the field is signed. Without the limit 3000000000 would turn into
    // -1294967296; with it, the value becomes 2147483647.
    LevelChain.startLevel = static_cast<int32_t>(options.level > INT32_MAX ? INT32_MAX : options.level);
    if (options.posed) {
        HeadlessSetStartedCallback(ApplyPose, &options.pose);
    }
    if (!options.sequenceDir.empty()) {
        HeadlessSetPresentCallback(WriteSequencePicture, &sequence);
    }
    // Filled by KeepSamples through its address, so it must live in this scope until HeadlessRun
    // has returned and the file is written.
    std::vector<int16_t> samples;
    if (!options.audioPath.empty()) {
        HeadlessSetAudioCallback(KeepSamples, &samples);
    }
    const int exitCode = HeadlessRun(RunEngine);

    const HeadlessTraceRecord& trace = HeadlessTrace();
    if (exitCode != 0) {
        PrintToolError(kProgram, "the engine ended with exit code " + std::to_string(exitCode));
        return kRunFailed;
    }
    // An engine that quits early can still return 0. Checking the count keeps the picture of an
    // earlier frame from being written as if it were the one asked for.
    if (trace.presentationCount != options.frames) {
        PrintToolError(kProgram, "the engine ended after frame " +
                                     std::to_string(trace.presentationCount) + ", before frame " +
                                     std::to_string(options.frames));
        return kRunFailed;
    }
    // A picture that failed during the run stops here before Commit, so no partial sequence is put
    // in place. Otherwise Commit moves the pictures in and, if it fails, fills the same two fields
    // for the message.
    if (!sequence.failedPath.empty() ||
        (!options.sequenceDir.empty() && !sequence.batch.Commit(sequence.failedPath, sequence.error))) {
        PrintToolError(kProgram, "cannot write " + Quoted(sequence.failedPath) + ": " + sequence.error);
        return kRunFailed;
    }
    std::string bytes;
    std::string error;
    // The count was checked above, so lastPresented is the picture of the frame asked for. Nothing
    // is encoded when --out was left out.
    if (!options.out.empty() &&
        (!EncodeScaledPng(trace.lastPresented, kScreenWidth, kScreenHeight, options.scale, bytes) ||
         !WriteOutputFile(options.out, bytes, error))) {
        PrintToolError(kProgram, "cannot write " + Quoted(options.out) + ": " + error);
        return kRunFailed;
    }
    if (!options.audioPath.empty() &&
        !WriteOutputFile(options.audioPath, WaveFileBytes(samples, kAudioChannels, kSampleRate),
                         error)) {
        PrintToolError(kProgram, "cannot write " + Quoted(options.audioPath) + ": " + error);
        return kRunFailed;
    }
    return 0;
}

// The game file the engine reads its assets from, when one was given.
GameFileContents PlayedGameFile;

// The paths to write, made to count from the current directory before FOLDER becomes it.
void AnchorOutputs(ShotOptions& options) {
    std::error_code ignored;
    for (std::string* path : {&options.out, &options.sequenceDir, &options.audioPath}) {
        // An empty path means "not asked for" and - means standard output. Making either absolute
        // would turn it into a real path.
        if (!path->empty() && *path != "-") {
            *path = std::filesystem::absolute(*path, ignored).string();
        }
    }
}

// Enters FOLDER, or reads and mounts the game file; the exit code of a failure, else 0.
int OpenFolderOrGameFile(ShotOptions& options) {
    std::error_code code;
    // A folder is tried first, and anything else that exists is read as a game file. Only the
    // folder case changes the current directory, so only there do the output paths have to be made
    // absolute, and that must happen before the change.
    if (std::filesystem::is_directory(options.folder, code)) {
        AnchorOutputs(options);
        std::filesystem::current_path(options.folder, code);
        if (code) {
            PrintToolError(kProgram, "cannot enter the folder " + Quoted(options.folder));
            return kExitBadArguments;
        }
        return 0;
    }
    if (!std::filesystem::exists(options.folder, code)) {
        PrintToolError(kProgram, Quoted(options.folder) + ": no such folder or game file");
        return kExitBadArguments;
    }
    std::string bytes;
    std::string error;
    // A path that does not exist counts as a bad argument, but a file that is there and cannot be
    // read or parsed gives kRunFailed.
    if (!ReadInputFile(options.folder, kMaxGameFileBytes, bytes, error) ||
        !ReadGameFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), PlayedGameFile,
                      error)) {
        PrintToolError(kProgram, Quoted(options.folder) + ": " + error);
        return kRunFailed;
    }
    // The engine gets the address of the contents, which is why they are kept in a namespace-level
    // object and not in a local that would end with this function.
    MountGameFile(&PlayedGameFile);
    return 0;
}

// Everything after the command line: the keys, the run, the pictures.
int Shoot(ShotOptions& options) {
    std::string error;
    // Comes before the folder is entered, so the path counts from the user's own directory.
    // CheckArguments refuses --keys together with --timedemo, so at most one demo is loaded.
    if (!options.keysPath.empty() && !ReadKeysFile("--keys", options.keysPath, error)) {
        PrintToolError(kProgram, error);
        return kExitBadArguments;
    }
    if (!options.timedemoPath.empty()) {
        if (!ReadKeysFile("--timedemo", options.timedemoPath, error)) {
            PrintToolError(kProgram, error);
            return kExitBadArguments;
        }
        // With no frames there would be no times to report and no last picture.
        if (KeptDemoFrames() == 0) {
            PrintToolError(kProgram, "--timedemo " + Quoted(options.timedemoPath) +
                                         ": the demo holds no frame to time");
            return kExitBadArguments;
        }
        // A demo of at most kMaxDemoBytes holds far fewer than 2^32 frames.
        options.frames = static_cast<uint32_t>(KeptDemoFrames());
    }
    if (!options.folder.empty()) {
        if (const int failed = OpenFolderOrGameFile(options); failed != 0) {
            return failed;
        }
    }
    // Built after the folder step because `dir` is copied here, and by then AnchorOutputs may have
    // made it absolute.
    SequenceWriter sequence;
    sequence.dir = options.sequenceDir;
    sequence.every = options.every;
    sequence.scale = options.scale;
    if (!options.sequenceDir.empty() && !PrepareSequenceDir(sequence, error)) {
        PrintToolError(kProgram, error);
        return kExitBadArguments;
    }
    const int exitCode = Run(options, sequence);
    if (exitCode != 0) {
        // The pictures not put in place go first, then the folder when this run made it.
        sequence.batch.Discard();
        std::error_code ignored;
        if (sequence.createdDir) {
            // remove deletes a folder only when it is empty, so one that holds other files stays.
            // The result is ignored because the run has already failed and its reason is printed.
            std::filesystem::remove(sequence.dir, ignored);
        }
    }
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Runs the engine headless and writes the picture of a frame as a PNG", kProgram};
    ConfigureToolApp(app);
    ShotArguments arguments;
    AddOptions(app, arguments);
    // --help and --version anywhere on the line win over everything else, even where a value
    // belongs (CLI11 would take them as the value of the option before).
    for (int i = 1; i < argc; ++i) {
        // A string_view compares the characters, where two char pointers would compare addresses.
        const std::string_view word = argv[i];
        if (word == "--help") {
            std::printf("%s\n%s", kUsage, kHelp);
            return 0;
        }
        if (word == "--version") {
            std::printf("%s %s\n", kProgram, kMurvoVersion);
            return 0;
        }
    }
    std::string error;
    // Has to run before RunTool parses the line, so that this message appears and not CLI11's own.
    if (OptionInPlaceOfValue(argc, argv, error)) {
        PrintToolError(kProgram, error);
        return kExitBadArguments;
    }
    // The lambda does the work that follows parsing, so `arguments` is filled when it reads it.
    // Its value is the exit code of the tool.
    return RunTool(app, argc, argv, [&]() {
        ShotOptions options;
        if (!CheckArguments(app, arguments, options, error)) {
            PrintToolError(kProgram, error);
            return kExitBadArguments;
        }
        return Shoot(options);
    });
}
