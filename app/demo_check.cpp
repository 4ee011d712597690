// demo_check.cpp -- writes the demo header after start-up and warns about what differs from it
#include "app/demo_check.h"

#include <cstdio>
#include <cstring>

#include "app/level_chain.h"
#include "app/screen_note.h"
#include "core/engine_state.h"
#include "core/printable_text.h"
#include "player/demo_header.h"
#include "player/demo_session.h"
#include "player/settings.h"
#include "world/level_goals.h"
#include "version.h"

namespace {

// Describes the game as loaded in a header, appends that to a demo being recorded and compares it
// with the header of a demo being played. ExpectDemoHeader parses the played demo's header into
// DemoCheck beforehand; CheckDemoHeader later fills LoadedHeader and works from both. A difference
// leads to warnings, not to a refusal.
constexpr char kEngineName[] = "murvo3d ";

struct DemoCheckRecord {
    DemoHeaderRecord recorded;  // the header of the demo to play
    // Only the pointer is kept, so the string must outlive the check.
    const char* program;        // names itself in the warnings
};

DemoCheckRecord DemoCheck{};
DemoHeaderRecord LoadedHeader;
char HeaderText[kDemoHeaderTextCapacity];

void DescribeLoadedGameNow() {
    char program[64];
    std::snprintf(program, sizeof program, "%s%s", kEngineName, kMurvoVersion);
    // Changed in a copy, so AssetIdentity keeps its values. The level fields are those LevelChain
    // saved before moving on to the start level.
    AssetIdentityRecord assets = AssetIdentity;
    assets.levelCrc = LevelChain.firstLevelCrc;
    assets.levelFromFile = LevelChain.firstLevelFromFile;
    DescribeLoadedGame(program, assets, GameSettings, LoadedHeader, GameRun.firstLevel);
}

// Bit n stands for field n: 5 (binary 101) reports fields 0 and 2, with a comma between their
// titles in the note.
void WarnAbout(uint32_t mismatches) {
    char note[128] = "Demo recorded with another";
    bool first = true;
    for (int32_t field = 0; field < kDemoHeaderFieldCount; ++field) {
        if ((mismatches & (1u << field)) == 0) {
            continue;
        }
        std::fprintf(stderr,
                     "%s: warning: the demo was recorded with another %s (recorded: %s; loaded: "
                     "%s); it plays anyway\n",
                     DemoCheck.program, kDemoHeaderFieldTitles[field],
                     PrintableText(DemoCheck.recorded.values[field], kDemoHeaderValueCapacity).c_str(),
                     PrintableText(LoadedHeader.values[field], kDemoHeaderValueCapacity).c_str());
        // Measured again for each title, so snprintf appends at the end and cuts whatever exceeds
        // the room left.
        const size_t used = std::strlen(note);
        std::snprintf(note + used, sizeof note - used, "%s %s", first ? "" : ",",
                      kDemoHeaderFieldTitles[field]);
        first = false;
    }
    ShowScreenNote(note);
}

}  // namespace

void ExpectDemoHeader(const char* text, size_t size, const char* program) {
    ParseDemoHeader(text, size, DemoCheck.recorded);
    DemoCheck.program = program;
}

void ForgetDemoHeader() {
    DemoCheck.recorded = DemoHeaderRecord{};
}

void CheckDemoHeader() {
    // Comes first because both steps below read LoadedHeader.
    DescribeLoadedGameNow();
    if (DemoSession.recordFile != nullptr) {
        AppendDemoHeader(HeaderText, FormatDemoHeader(LoadedHeader, HeaderText));
    }
    const uint32_t mismatches = DemoHeaderMismatches(DemoCheck.recorded, LoadedHeader);
    if (DemoSession.play.text != nullptr && mismatches != 0) {
        WarnAbout(mismatches);
    }
}
