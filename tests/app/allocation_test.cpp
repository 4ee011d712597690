// allocation_test.cpp -- frames allocate nothing: the global allocator is replaced to count
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <new>
#include <vector>

#include "app/data_folder.h"
#include "app/game_setup.h"
#include "app/main_loop.h"
#include "app/shell_records.h"
#include "platform/headless.h"
#include "platform/headless_audio.h"
#include "sound/synth.h"
#include "tests/support/asset_files.h"
#include "tests/support/engine_reset.h"
#include "tests/support/scratch_dir.h"
#include "world/level_goals.h"
#include "world/map_grid.h"
#include "world/texture_bank.h"

namespace {

// Counts calls to the global operator new and checks that the count stands still while the game
// runs 600 headless frames. The replaced operators share this one counter; a start callback stores
// its value, a present callback stores it again at the last frame, and the tests compare the two.
// The callbacks run inside the measured stretch, so they must not allocate through operator new
// either. Memory taken directly with malloc is not counted. The tests differ in what the frames
// do: busy keys, level changes with saves, recording, a timedemo, and asset files replaced during
// the run.
std::atomic<uint64_t> Allocations{0};

void* CountedAllocate(std::size_t size) {
    ++Allocations;
    // malloc(0) may return null, while operator new must give a real block for size 0. Asking for
    // one byte makes null mean failure alone.
    return std::malloc(size == 0 ? 1 : size);
}

void* CountedAllocateAligned(std::size_t size, std::align_val_t alignment) {
    ++Allocations;
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up:
    // 20 bytes at alignment 16 become (20 + 15) / 16 * 16 = 32.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

}  // namespace

// Every form of the global allocator goes through the counter; the whole test program uses them.
void* operator new(std::size_t size) {
    void* block = CountedAllocate(size);
    // The throwing form may not return null. Out of memory ends the program here instead of
    // raising std::bad_alloc.
    if (block == nullptr) {
        std::abort();
    }
    return block;
}
void* operator new[](std::size_t size) {
    // Forwarding keeps an array allocation at one count and shares the null check.
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // The nothrow form hands a null on to its caller; the attempt is counted even when it fails.
    return CountedAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    void* block = CountedAllocateAligned(size, alignment);
    if (block == nullptr) {
        std::abort();
    }
    return block;
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return operator new(size, alignment);
}
void operator delete(void* block) noexcept {
    // Freeing leaves the counter alone, so a block that is made and released inside a frame still
    // shows up as one allocation. free accepts null, as delete requires.
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    // Blocks from aligned_alloc are released with plain free, so the aligned forms need no code of
    // their own.
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}

namespace {

// Length of the run, and also the presentation at which NoteFrame takes its second reading. If a
// run ended earlier, atLastFrame would keep its starting value.
constexpr uint32_t kFrames = 600;

// The allocation count when the first frame is about to run and after the last one.
struct AllocationNotes {
    uint64_t atStart;
    uint64_t atLastFrame;
};

void NoteStart(void* context) {
    // The context must point at an AllocationNotes itself, not at a larger struct that holds one;
    // WatchedSaves is therefore registered here by its notes member.
    static_cast<AllocationNotes*>(context)->atStart = Allocations.load();
}

void NoteFrame(void* context, uint32_t presentation) {
    // Presentations count from 1, so this matches the last of the 600 frames.
    if (presentation == kFrames) {
        static_cast<AllocationNotes*>(context)->atLastFrame = Allocations.load();
    }
}

// Walking, running, strafing, turning, doors and the minimap switch, over and over.
std::vector<std::vector<int>> BusyKeys() {
    // Twelve key sets, one a frame, so 600 frames go through the pattern 50 times. The empty set
    // is a frame with no key down.
    const std::vector<std::vector<int>> pattern = {
        {'W'}, {'W', VK_SHIFT}, {'A'}, {'D', VK_LEFT}, {'E'}, {}, {'M'}, {VK_UP, VK_RIGHT},
        {VK_SPACE}, {'S'}, {VK_DOWN, 'M'}, {VK_RIGHT},
    };
    std::vector<std::vector<int>> frames;
    for (uint32_t i = 0; i < kFrames; ++i) {
        frames.push_back(pattern[i % pattern.size()]);
    }
    return frames;
}

TEST(Allocation, FramesAllocateNothingAfterStartUp) {
    ScratchDir dir;
    ResetEngineState();
    HeadlessReset();
    HeadlessSetKeyScript(BusyKeys());
    // The two values start out different, so the equality check at the end fails if the callbacks
    // did not run.
    AllocationNotes notes{0, ~uint64_t{0}};
    HeadlessSetStartedCallback(NoteStart, &notes);
    HeadlessSetPresentCallback(NoteFrame, &notes);
    HeadlessSetCloseAfterFrames(kFrames);
    const uint64_t beforeProbe = Allocations.load();
    // A compiler may drop a new/delete pair whose result is unused; the volatile pointer keeps
    // this one. It must raise the count by exactly one, or a later "no allocations" would prove
    // nothing.
    int* volatile probe = new int(1);
    delete probe;
    ASSERT_EQ(Allocations.load(), beforeProbe + 1) << "the counting allocator is not in use";
    // Read after the key script and callbacks are set up, so their allocations stay out of the
    // comparison.
    const uint64_t beforeRun = Allocations.load();
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    ASSERT_EQ(HeadlessTrace().presentationCount, kFrames);
    // A frame stands for 16 ms of sound, so 599 frames need at least 9584 ms of samples. One frame
    // less than the run is asked for.
    EXPECT_GE(HeadlessAudio().framesWritten, uint64_t{kFrames - 1} * 16 * kSamplesPerMs)
        << "the frames were mixed";
    EXPECT_EQ(notes.atLastFrame, notes.atStart);
    // Stricter than the check above: start-up and shutdown of RunEngine must not use operator new
    // either.
    EXPECT_EQ(Allocations.load(), beforeRun);
    HeadlessReset();
}

// F5 now and then; F9 after frame 65, where the walk only pressed E at a locked door since the
// save after frame 64, so the walk goes on as before.
void NoteFrameAndQuickSave(void* context, uint32_t presentation) {
    // The count is read before any key is posted. Posting in earlier frames falls inside the
    // measured stretch, so it must not allocate.
    NoteFrame(context, presentation);
    // True after frames 5, 65, 125 and so on up to 545, and after 64. Frame 65 meets this
    // condition and the next, so its F5 is posted ahead of F9.
    if (presentation % 60 == 5 || presentation == 64) {
        HeadlessPostMessage(WM_KEYDOWN, VK_F5, 1);
    }
    if (presentation == 65) {
        HeadlessPostMessage(WM_KEYDOWN, VK_F9, 1);
    }
}

// A chain of two levels that lead to each other: the walk reaches an exit, the tally shows (and
// keeps its best times in the data folder), a press loads the other level, over and over; items
// are taken and a locked door refuses on the way; quick saves are made and loaded.
TEST(Allocation, ExitsTalliesAndTheNextLevelsAllocateNothing) {
    ScratchDir dir;
    // Solid walls everywhere, then a corridor is opened in row 2 from x = 1 to 8. The index is x +
    // y * 32, so those cells are 65 to 72.
    std::vector<uint8_t> grid(1024, 1);
    for (int x = 1; x <= 8; ++x) {
        grid[x + 2 * 32] = 0;
    }
    grid[1 + 2 * 32] = kCellDoorClosed;
    MapFileHeader header = ValidMapHeader();
    // Must agree with the one SpriteRecord passed below. That sprite stands at (224, 160), the
    // middle of cell (3, 2) with 64 units to a cell, before the exit in cell (4, 2).
    header.spriteCount = 1;
    for (const char* name : {"map.dat", "b.dat"}) {
        MapGoalsSection goals{};
        // Each file names the other as its next level, so the chain has no end and the walk can go
        // on for the whole run.
        std::snprintf(goals.next, sizeof goals.next, "%s", std::strcmp(name, "map.dat") == 0 ? "b.dat" : "map.dat");
        goals.spriteKinds[0] = kSpriteItem;
        goals.cellMarks[4 + 2 * 32] = kMarkExit;
        goals.cellMarks[1 + 2 * 32] = kMarkGoldLock;
        dir.WriteFile(std::string("assets/") + name,
                      GoalsMapFileBytes(header, grid, {SpriteRecord{224, 160, 3, 0, 0, 0}}, goals));
    }
    ResetEngineState();
    HeadlessReset();
    std::snprintf(DataFolder.path, sizeof DataFolder.path, "%s", (dir.path() / "data").c_str());
    std::vector<std::vector<int>> keys;
    // One pass adds 171 key sets: 64 left, E, 64 right, 40 forward, an empty one and E. Four
    // passes give 684, enough for 600 frames.
    while (keys.size() < kFrames) {
        keys.push_back({VK_LEFT});
        keys.insert(keys.end(), 63, std::vector<int>{VK_LEFT});
        keys.push_back({'E'});
        // As many frames to the right as there were to the left, which undoes the turn towards the
        // locked door before the walk forward.
        keys.insert(keys.end(), 64, std::vector<int>{VK_RIGHT});
        keys.insert(keys.end(), 40, std::vector<int>{'W'});
        // A frame without keys, so that the E after it is a new press.
        keys.push_back({});
        keys.push_back({'E'});
    }
    HeadlessSetKeyScript(keys);
    AllocationNotes notes{0, ~uint64_t{0}};
    HeadlessSetStartedCallback(NoteStart, &notes);
    HeadlessSetPresentCallback(NoteFrameAndQuickSave, &notes);
    HeadlessSetCloseAfterFrames(kFrames);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    ASSERT_EQ(HeadlessTrace().presentationCount, kFrames);
    EXPECT_GE(GameRun.levelNumber, 4) << "the walk went through exits";
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "best-times.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "quick-save.dat"));
    // Both values were stored during the run, so what the file checks above allocate does not
    // matter.
    EXPECT_EQ(notes.atLastFrame, notes.atStart);
    ResetEngineState();
    HeadlessReset();
}

// While a demo is recorded, F11 and F12 are pressed now and then.
void NoteFrameAndPressKeys(void* context, uint32_t presentation) {
    NoteFrame(context, presentation);
    // F11 comes after frames 10, 60 and so on up to 560, twelve times; F12 below comes after 30,
    // 130 and so on up to 530, six times.
    if (presentation % 50 == 10) {
        HeadlessPostMessage(WM_KEYDOWN, VK_F11, 1);
    }
    if (presentation % 100 == 30) {
        HeadlessPostMessage(WM_KEYDOWN, VK_F12, 1);
    }
}

TEST(Allocation, RecordingFullscreenAndScreenshotsAllocateNothing) {
    ScratchDir dir;
    ResetEngineState();
    HeadlessReset();
    std::string error;
    // The second string names the demo to record. Preparing happens before the start callback, so
    // it is free to allocate.
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "demo.txt", ""}, error)) << error;
    HeadlessSetKeyScript(BusyKeys());
    AllocationNotes notes{0, ~uint64_t{0}};
    HeadlessSetStartedCallback(NoteStart, &notes);
    HeadlessSetPresentCallback(NoteFrameAndPressKeys, &notes);
    HeadlessSetCloseAfterFrames(kFrames);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    ASSERT_EQ(HeadlessTrace().presentationCount, kFrames);
    EXPECT_EQ(notes.atLastFrame, notes.atStart);
    // The six F12 presses lead to a picture numbered 6, which shows that the last one was written
    // too.
    EXPECT_TRUE(std::filesystem::exists("murvo3d-20000101-000000-6.png"));
    ResetEngineState();
    HeadlessReset();
}

// A timedemo times every frame into the array made before the first one.
TEST(Allocation, ATimedemoAllocatesNothingAfterStartUp) {
    ScratchDir dir;
    ResetEngineState();
    HeadlessReset();
    {
        // The inner scope closes the stream, so all lines are in the file before PrepareGame reads
        // it.
        std::ofstream demo("demo.txt");
        // Eight lines repeated 75 times make 600 frames; the empty line is a frame with no keys.
        const char* const lines[] = {"W", "W Shift", "A", "D Left", "E", "", "M", "W Right"};
        for (uint32_t i = 0; i < kFrames; ++i) {
            demo << lines[i % std::size(lines)] << "\n";
        }
    }
    GameCommandLine options;
    options.timedemoPath = "demo.txt";
    std::string error;
    ASSERT_TRUE(PrepareGame(options, error)) << error;
    AllocationNotes notes{0, ~uint64_t{0}};
    HeadlessSetStartedCallback(NoteStart, &notes);
    HeadlessSetPresentCallback(NoteFrame, &notes);
    testing::internal::CaptureStdout();
    // No close after a number of frames is set here: the run ends with the demo, and the
    // presentation count below shows one frame for each of its lines.
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    const std::string result = testing::internal::GetCapturedStdout();
    ASSERT_EQ(HeadlessTrace().presentationCount, kFrames);
    EXPECT_EQ(notes.atLastFrame, notes.atStart);
    // rfind with position 0 returns 0 only when the text starts with "600 frames in "; the
    // measured time after it varies.
    EXPECT_EQ(result.rfind(std::to_string(kFrames) + " frames in ", 0), 0u) << result;
    ResetEngineState();
    HeadlessReset();
}

// Saves made while the game runs, written without allocating: a new file renamed over the old.
struct WatchedSaves {
    AllocationNotes notes;
    // Pointers to byte vectors owned by the test, which must outlive the run. Nothing is copied
    // when a save is due.
    std::vector<std::pair<const char*, const std::vector<uint8_t>*>> saves;  // one each 100 frames
    uint32_t framesWithNote = 0;  // the refusals were seen
};

void SaveOver(const char* path, const std::vector<uint8_t>& bytes) {
    // Plain system calls instead of a stream, because this runs inside the measured stretch. The
    // temporary file is in the assets folder, so the rename replaces the old file in one step when
    // both are on one file system.
    const int fd = ::open("assets/saving.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    ASSERT_EQ(std::rename("assets/saving.tmp", path), 0);
}

void NoteFrameAndSave(void* context, uint32_t presentation) {
    WatchedSaves& run = *static_cast<WatchedSaves*>(context);
    NoteFrame(&run.notes, presentation);
    run.framesWithNote += ScreenNote.shown != 0 ? 1 : 0;
    // Frames 20, 120, 220, 320 and 420 give entries 0 to 4. Frame 520 gives 5, past the end of the
    // five saves, and writes nothing.
    const size_t save = presentation / 100;
    if (presentation % 100 == 20 && save < run.saves.size()) {
        SaveOver(run.saves[save].first, *run.saves[save].second);
    }
}

TEST(Allocation, WatchedReloadsAndTheirRefusalsAllocateNothing) {
    ScratchDir dir;
    const std::vector<uint8_t> first = MapFileBytes(ValidMapHeader());
    MapFileHeader moved = ValidMapHeader();
    // Still a valid level, but with different bytes from the first.
    moved.startCellX = 5;
    const std::vector<uint8_t> second = MapFileBytes(moved);
    // Cut to 100 bytes, which ends inside the grid.
    const std::vector<uint8_t> broken = MapFileBytes(ValidMapHeader(), {}, {}, 100);
    const std::vector<uint8_t> pack = TexturePackBytes(1, 65536);
    // Announces two slots but holds the bytes of one, so it must be refused.
    const std::vector<uint8_t> cutPack = TexturePackBytes(2, 65536);
    dir.WriteFile("assets/map.dat", first);
    // The broken pack is on disk at the start; the good one arrives after frame 220.
    dir.WriteFile("assets/textures/texturepack.bin", cutPack);
    const char* const kLevel = "assets/map.dat";
    const char* const kPack = "assets/textures/texturepack.bin";
    WatchedSaves run{{0, ~uint64_t{0}},
                     {{kLevel, &second}, {kLevel, &broken}, {kPack, &pack}, {kPack, &cutPack},
                      {kLevel, &first}}};
    ResetEngineState();
    HeadlessReset();
    std::string error;
    // The fourth value turns the watching on.
    ASSERT_TRUE(PrepareGame(GameCommandLine{"", "", "", true}, error)) << error;
    HeadlessSetKeyScript(BusyKeys());
    HeadlessSetStartedCallback(NoteStart, &run.notes);
    HeadlessSetPresentCallback(NoteFrameAndSave, &run);
    HeadlessSetCloseAfterFrames(kFrames);
    EXPECT_EQ(HeadlessRun(RunEngine), 0);
    ASSERT_EQ(HeadlessTrace().presentationCount, kFrames);
    EXPECT_EQ(run.notes.atLastFrame, run.notes.atStart);
    EXPECT_GT(run.framesWithNote, 100u) << "the two refusals were not noted";
    // The texels begin after the pack's first 8 bytes, and one slot is 65536 bytes.
    EXPECT_EQ(std::memcmp(TextureBank, pack.data() + 8, 65536), 0) << "the pack was not reloaded";
    ResetEngineState();
    HeadlessReset();
}

}  // namespace
