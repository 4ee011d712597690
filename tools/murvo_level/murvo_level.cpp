// murvo_level.cpp -- murvo-level: builds, imports, dumps and checks level files for the game
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/any_level/any_level.h"
#include "tools/common/file_watch.h"
#include "tools/common/tool_entry.h"
#include "tools/common/tool_files.h"
#include "tools/common/tool_output.h"
#include "tools/common/tool_text.h"
#include "tools/level/level_check.h"
#include "tools/level/level_image.h"
#include "tools/level/level_preview.h"
#include "tools/level/level_text_writer.h"
#include "tools/png/png_image.h"
#include "world/game_file.h"
#include "world/texture_bank.h"
#include "world/texture_pack.h"
#include "world/zip_reader.h"

namespace {

constexpr int kExitOk = 0;

// Prints the message and gives back the exit code, so that callers can return it directly.
int Fail(const std::string& place, const std::string& message) {
    PrintToolError("murvo-level", place + ": " + message);
    return kExitBadInput;
}

int WriteOutput(const std::string& path, const std::string& bytes) {
    std::string error;
    if (!WriteOutputFile(path, bytes, error)) {
        return Fail(path, error);
    }
    return kExitOk;
}

// Prints what the reader said: its warnings, or its refusal.
bool ReadLevel(LevelSource source, const std::string& input, LevelImage& level, int& exitCode,
               std::vector<std::string>* sourcesRead = nullptr) {
    // The reader collects its messages in `notes`, and they are printed here. Warnings come out
    // even when the level is refused, ahead of the refusal.
    LevelNotes notes;
    const bool read = ReadLevelAs(source, input, level, notes);
    // Copied before the result is looked at, so a failed read also tells the caller which files it
    // had opened. Watch mode needs this to notice a fix in a tileset that caused the refusal.
    if (sourcesRead != nullptr) {
        *sourcesRead = notes.sourcesRead;
    }
    for (const std::string& warning : notes.warnings) {
        PrintToolError("murvo-level", warning);
    }
    // `exitCode` is set only here; on success it keeps the caller's value.
    if (!read) {
        PrintToolError("murvo-level", notes.refusal);
        exitCode = kExitBadInput;
    }
    return read;
}

// Writes only after a successful read, so a refused text leaves the earlier output as it was.
int Build(const std::string& input, const std::string& output) {
    LevelImage level;
    int exitCode = kExitOk;
    if (!ReadLevel(LevelSource::kText, input, level, exitCode)) {
        return exitCode;
    }
    return WriteOutput(output, LevelFileBytes(level));
}

int Import(const std::string& input, const std::string& output,
           std::vector<std::string>* sourcesRead = nullptr) {
    // `sourcesRead` is filled for watch mode and stays null for a single import.
    LevelImage level;
    int exitCode = kExitOk;
    if (!ReadLevel(LevelSource::kTiled, input, level, exitCode, sourcesRead)) {
        return exitCode;
    }
    return WriteOutput(output, LevelFileBytes(level));
}

// The textures the game would draw with: the generated ones, under the pack when one is given.
bool LoadPreviewTextures(const std::string& pack, TextureBankTexels& textures, int& exitCode) {
    // The generated textures go in first, so that the pack is laid over a complete set.
    GenerateTexturesInto(textures);
    if (pack.empty()) {
        return true;
    }
    std::string bytes;
    std::string error;
    if (!ReadInputFile(pack, kMaxInputBytes, bytes, error)) {
        exitCode = Fail(pack, error);
        return false;
    }
    const TexturePackReport report = ReadTexturePackFromBytes(
        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), textures);
    // Any outcome short of a full load is refused, so the preview is not drawn from a pack that
    // was only partly read.
    if (report.outcome != TexturePackOutcome::kLoaded) {
        exitCode = Fail(pack, "not a texture pack the game loads whole (murvo-pack check says why)");
        return false;
    }
    return true;
}

// Reads the level, loads the textures, draws the picture, encodes it and writes it. Any failing
// step returns before the output file is touched.
int Preview(const std::string& input, const std::string& output, const std::string& pack,
            int32_t scale) {
    LevelImage level;
    int exitCode = kExitOk;
    // A bank of the tool's own, too large for the stack; value-initialised like the game's.
    struct PreviewTextures {
        TextureBankTexels texels;
    };
    // Owned by this function and released on every return path.
    const auto textures = std::make_unique<PreviewTextures>();
    // The kind of source is chosen from the input path, so the three accepted forms need no
    // option. The pack is loaded only if the level could be read. Both calls print their own error
    // and set `exitCode`, so one return serves both.
    if (!ReadLevel(LevelSourceOf(input), input, level, exitCode) ||
        !LoadPreviewTextures(pack, textures->texels, exitCode)) {
        return exitCode;
    }
    const PreviewPicture picture = DrawLevelPreview(level, textures->texels, scale);
    RgbaImage image;
    image.width = picture.width;
    image.height = picture.height;
    // The drawing and the encoder use separate picture types, so size and pixels are carried over
    // by hand and must stay in step.
    image.pixels = picture.pixels;
    std::string png;
    if (!EncodePng(image, false, png)) {
        return Fail(output, "the picture cannot be encoded");
    }
    return WriteOutput(output, png);
}

// Builds now and again whenever a file the last build read changes, until the program is ended.
// A refusal prints its one line and leaves the last good output in place.
[[noreturn]] void BuildOnEveryChange(const std::string& input, const std::string& output,
                                     bool tiled) {
    // The input is watched from the start, so there is a file to wait for even if the first build
    // fails before reading anything else.
    WatchedFiles watched;
    watched.Add(input);
    for (;;) {
        // A new list for each round, while `watched` keeps growing: a tileset that the map no
        // longer uses stays watched and can cause an extra build. Build reports no further
        // sources, so for a text level only the input is watched.
        std::vector<std::string> sourcesRead;
        const int exitCode = tiled ? Import(input, output, &sourcesRead) : Build(input, output);
        for (const std::string& source : sourcesRead) {
            watched.Add(source);
        }
        // A failed build has already printed its refusal, so only success is reported here.
        if (exitCode == kExitOk) {
            std::printf("murvo-level: %s: wrote %s\n", PrintableText(input, kMaxMessageBytes).c_str(),
                        PrintableText(output, kMaxMessageBytes).c_str());
        }
        // Flushed before the wait, which has no time limit. When output goes to a pipe, the lines
        // would otherwise sit in the buffer until some later change.
        std::fflush(stdout);
        std::fflush(stderr);
        watched.WaitForChange();
    }
}

// Only a level that the game file reader accepts reaches FormatLevelText, which is written for
// such levels.
int Dump(const std::string& input, const std::string& output) {
    LevelImage level;
    int exitCode = kExitOk;
    if (!ReadLevel(LevelSource::kGameFile, input, level, exitCode)) {
        return exitCode;
    }
    const std::string text = FormatLevelText(level);
    // An empty `output` means that -o was not given. It is replaced with the path for standard
    // output, so both cases go through WriteOutput and its error handling.
    return WriteOutput(output.empty() ? kStandardOutputPath : output, text);
}

// The verdict on one level and the levels after it; `input` names it in every line.
int CheckLevel(const std::string& input, const std::string& bytes,
               const std::function<std::vector<std::string>(const LevelImage&)>& chainWarnings) {
    // How the following levels are found depends on where this one came from, so the caller
    // supplies `chainWarnings`: a level file and a game file each pass their own lookup.
    const LevelCheck check = CheckLevelFile(bytes);
    // Returns before the chain is followed, since a rejected level has no record to follow it
    // from.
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
    for (const std::string& warning : check.warnings) {
        std::printf("%s: warning: %s\n", input.c_str(), warning.c_str());
    }
    // These come last and, like the level's own warnings, do not change the exit code: the level
    // itself loads.
    for (const std::string& warning : chainWarnings(check.level)) {
        std::printf("%s: warning: %s\n", input.c_str(), warning.c_str());
    }
    return kExitOk;
}

// A zip starts with a local header, or with the end record when it is empty.
bool LooksLikeZip(const std::string& bytes) {
    // The size is tested first, so that a file shorter than four bytes is not indexed past its
    // end. Only the signature is looked at; whether the archive can be read is left to
    // CheckGameFile.
    return bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K' &&
           ((bytes[2] == 3 && bytes[3] == 4) || (bytes[2] == 5 && bytes[3] == 6));
}

// A game file: read whole as the game reads it, then its first level and the chain inside it.
int CheckGameFile(const std::string& path, const std::string& bytes) {
    const std::string input = PrintableText(path, kMaxMessageBytes);
    GameFileContents game;
    std::string error;
    // A refusal here concerns the whole archive and is reported before any level in it is looked
    // at.
    if (!ReadGameFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), game, error)) {
        std::printf("%s: refused: %s; the game does not start\n", input.c_str(), error.c_str());
        return kExitBadInput;
    }
    const GameFileEntry* map = FindGameFileEntry(game, "assets/map.dat");
    // Counts as bad input although the game would still run, because there is no level in the file
    // to give a verdict on.
    if (map == nullptr) {
        std::printf("%s: holds no assets/map.dat; the game plays its built-in level\n", input.c_str());
        return kExitBadInput;
    }
    // Looks up the next level inside the archive instead of on disk: the name "two.dat" is
    // searched as "assets/two.dat". When the entry is absent, `why` holds the reason and the
    // result is false. `game` is held by reference, which works because the lambda is used only
    // during the CheckLevel call below.
    const auto readNext = [&game](const std::string& next, std::string& level, std::string& why) {
        const GameFileEntry* entry = FindGameFileEntry(game, ("assets/" + next).c_str());
        if (entry == nullptr) {
            why = "the game file holds no assets/" + next;
            return false;
        }
        level.assign(entry->bytes.begin(), entry->bytes.end());
        return true;
    };
    // The label joins archive and entry, so each line of the verdict shows which level inside the
    // file is meant.
    return CheckLevel(input + ": assets/map.dat", std::string(map->bytes.begin(), map->bytes.end()),
                      [&readNext](const LevelImage& level) {
                          return ChainWarnings("map.dat", level, readNext);
                      });
}

// The content decides how a file is checked, not its name: one that starts like a zip is read as a
// game file, anything else as a single level.
int Check(const std::string& path) {
    std::string bytes;
    std::string error;
    // Read under the game file limit, because the kind of file is known only once its bytes are
    // there.
    if (!ReadInputFile(path, kMaxGameFileBytes, bytes, error)) {
        return Fail(path, error);
    }
    if (LooksLikeZip(bytes)) {
        return CheckGameFile(path, bytes);
    }
    // A single level has its own limit, applied now that the file is known not to be a zip.
    if (bytes.size() > kMaxInputBytes) {
        return Fail(path, "larger than " + std::to_string(kMaxInputBytes) + " bytes");
    }
    // The printable copy is for messages, while ChainWarnings gets the path as given.
    return CheckLevel(PrintableText(path, kMaxMessageBytes), bytes,
                      [&path](const LevelImage& level) { return ChainWarnings(path, level); });
}

}  // namespace

// Sets up the subcommands and hands the chosen action to RunTool. Options that mean the same thing
// in several subcommands share one variable, which is possible because exactly one subcommand
// runs.
int main(int argc, char** argv) {
    CLI::App app{"murvo-level: makes, checks and converts levels (assets/map.dat) for Murvo Engine 3D",
                 "murvo-level"};
    ConfigureToolApp(app);
    app.require_subcommand(1);

    std::string input;
    std::string output;
    // Shared by build and import, the only subcommands that offer the flag.
    bool watch = false;
    constexpr const char kWatchHelp[] =
        "build again whenever the source (or a tileset or template it uses) changes; a refusal "
        "keeps the last good output";
    CLI::App* build = app.add_subcommand("build", "compile a text level into a level file");
    build->add_option("LEVEL", input, "the text level (see docs/levels.md)")->required();
    build->add_option("-o,--output", output, "the level file to write, e.g. assets/map.dat")
        ->required();
    build->add_flag("--watch", watch, kWatchHelp);

    CLI::App* import = app.add_subcommand("import", "convert a map of the Tiled editor into a level file");
    import->add_option("MAP", input, "the Tiled map: .tmx (XML), or .tmj or .json (JSON)")->required();
    import->add_option("-o,--output", output, "the level file to write, e.g. assets/map.dat")
        ->required();
    import->add_flag("--watch", watch, kWatchHelp);

    CLI::App* dump = app.add_subcommand("dump", "write the text form of a level file");
    dump->add_option("MAP", input, "the level file")->required();
    dump->add_option("-o,--output", output, "the text file to write (default: standard output)");

    std::string pack;
    // The default when --scale is not given: one to one.
    int32_t scale = 1;
    CLI::App* preview =
        app.add_subcommand("preview", "draw a level from above into a PNG: walls, doors, start, sprites");
    preview->add_option("LEVEL", input,
                        "a level file, a text level (.txt) or a Tiled map (.tmx, .tmj, .json)")
        ->required();
    preview->add_option("-o,--output", output, "the PNG to write")->required();
    preview->add_option("--pack", pack, "draw with this texture pack over the generated textures")
        ->type_name("PACK");
    // The range check belongs to the option, so a value outside it is turned down during parsing
    // and does not reach Preview.
    preview->add_option("--scale", scale, "enlarge every pixel N times (1 to 8)")
        ->type_name("N")
        ->check(CLI::Range(1, kPreviewMaxScale));

    CLI::App* check = app.add_subcommand(
        "check", "say what the game will do with a level file or a game file: loads, or rejected and why");
    check->add_option("MAP", input, "the level file, or a game file (GAME.zip) from its assets/map.dat")->required();

    return RunTool(app, argc, argv, [&]() {
        // Tested first, because the branches below would build once and return. Only build and
        // import can set the flag, so import->parsed() is enough to tell the two apart. The call
        // does not return.
        if (watch) {
            BuildOnEveryChange(input, output, import->parsed());
        }
        if (build->parsed()) {
            return Build(input, output);
        }
        if (import->parsed()) {
            return Import(input, output);
        }
        if (preview->parsed()) {
            return Preview(input, output, pack, scale);
        }
        if (dump->parsed()) {
            return Dump(input, output);
        }
        // Check is the one subcommand left, since parsing requires one. A subcommand added later
        // needs its own branch above, or it would end up here.
        return Check(input);
    });
}
