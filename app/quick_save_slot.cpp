// quick_save_slot.cpp -- F5, F9 and --continue over the data folder's quick save, with their notes
#include "app/quick_save_slot.h"

#include "app/data_folder.h"
#include "app/screen_note.h"
#include "app/timedemo.h"
#include "player/demo_session.h"
#include "world/level_goals.h"

namespace {

// Connects the quick save to the keys, the command line and the data folder, with one static
// record as the working store. F5 captures into `file` and writes it out; F9 reads into `file` and
// restores from it. Continuing takes two steps: PrepareContinue reads into `pending` before
// start-up, and ResumeQuickSave applies it once the level is in place. The separate buffer keeps
// F5 and F9 from disturbing a waiting continue.
struct QuickSaveStoreRecord {
    QuickSaveFile file;      // what F5 writes and F9 reads
    QuickSaveFile pending;   // what --continue puts in place after start-up
    uint8_t hasPending;
};

QuickSaveStoreRecord QuickSaveStore;

// Turns an outcome into the player's note; `done` is the success text, as saving and loading share
// the rest.
void Note(QuickSaveOutcome outcome, const char* done) {
    switch (outcome) {
        case QuickSaveOutcome::kDone: ShowScreenNote(done); break;
        case QuickSaveOutcome::kNoDataFolder: ShowScreenNote("The game cannot be saved"); break;
        case QuickSaveOutcome::kNotPlaying: ShowScreenNote("Nothing to save on the tally"); break;
        case QuickSaveOutcome::kMissing: ShowScreenNote("No quick save to load"); break;
        case QuickSaveOutcome::kDamaged: ShowScreenNote("The quick save is damaged"); break;
        case QuickSaveOutcome::kOtherVersion:
            ShowScreenNote("The quick save is of another version");
            break;
        case QuickSaveOutcome::kOtherLevel: ShowScreenNote("The quick save is of another level"); break;
        case QuickSaveOutcome::kDemoRunning: ShowScreenNote("No quick load while a demo runs"); break;
    }
}

// Reads the data folder's quick save into `save`.
QuickSaveOutcome ReadSavedFile(QuickSaveFile& save) {
    // Room for one byte more than a save, so a longer file reads as damaged.
    static uint8_t bytes[sizeof(QuickSaveFile) + 1];
    uint32_t size = 0;
    if (DataFolder.path[0] == '\0') {
        return QuickSaveOutcome::kMissing;
    }
    if (!ReadDataFile(kQuickSaveFile, bytes, sizeof bytes, size)) {
        // A failed read that reports no bytes counts as no save at all; one that reports some
        // counts as a damaged save.
        return size == 0 ? QuickSaveOutcome::kMissing : QuickSaveOutcome::kDamaged;
    }
    return ReadQuickSave(bytes, size, save);
}

}  // namespace

void QuickSaveGame() {
    QuickSaveOutcome outcome = QuickSaveOutcome::kDone;
    // Saving is refused on the tally because the file does not record the phase, and a restore
    // always sets it to playing.
    if (GameRun.phase != GamePhase::kPlaying) {
        outcome = QuickSaveOutcome::kNotPlaying;
    } else {
        CaptureQuickSave(QuickSaveStore.file);
        if (!WriteDataFile(kQuickSaveFile, &QuickSaveStore.file, sizeof QuickSaveStore.file)) {
            outcome = QuickSaveOutcome::kNoDataFolder;
        }
    }
    Note(outcome, "Game saved");
}

void QuickLoadGame() {
    // A demo counts as playing until all its frames are seen: with playCount 300, loading is
    // refused at framesSeen 299 and allowed at 300.
    const bool demoPlays = DemoSession.play.text != nullptr && DemoSession.framesSeen < DemoSession.playCount;
    QuickSaveOutcome outcome = QuickSaveOutcome::kDemoRunning;
    // Recording and timed runs block loading too, since a load would replace the state that the
    // demo's frames build on.
    if (!demoPlays && DemoSession.recordFile == nullptr && Timedemo.active == 0) {
        outcome = ReadSavedFile(QuickSaveStore.file);
        // Only a save that passed the file checks goes on to the restore, which may still refuse
        // it for this level.
        if (outcome == QuickSaveOutcome::kDone) {
            outcome = RestoreQuickSave(QuickSaveStore.file);
        }
    }
    Note(outcome, "Game loaded");
}

QuickSaveOutcome PrepareContinue(int32_t& level) {
    const QuickSaveOutcome outcome = ReadSavedFile(QuickSaveStore.pending);
    // On any other outcome nothing is left pending, so a later ResumeQuickSave does nothing and
    // shows no note.
    if (outcome == QuickSaveOutcome::kDone) {
        level = QuickSaveStore.pending.levelNumber;
        QuickSaveStore.hasPending = 1;
    }
    return outcome;
}

void ResumeQuickSave() {
    if (QuickSaveStore.hasPending == 0) {
        return;
    }
    // Cleared before the attempt, so the save is tried once, even when it is refused. The save's
    // level must already be in play, because the restore compares level CRCs.
    QuickSaveStore.hasPending = 0;
    Note(RestoreQuickSave(QuickSaveStore.pending), "Game loaded");
}
