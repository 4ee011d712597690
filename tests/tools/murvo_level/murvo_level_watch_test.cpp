// murvo_level_watch_test.cpp -- murvo-level build/import --watch: rebuilds on every save of the
// source or a tileset, and a refusal says so and keeps the last good output
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;

// Generous: the suite must pass on a loaded machine.
constexpr auto kDeadline = std::chrono::seconds(30);

// murvo-level running in the background with its output in files, ended by the test.
class WatchingTool {
public:
    // The tool is started from a shell's background, and the shell prints its process id. `exec`
    // makes the tool take over the inner shell's process, so the printed id is the tool's own and
    // the destructor's signal reaches it.
    explicit WatchingTool(const std::vector<std::string>& args) {
        std::string command = "exec " + ShellQuoted(MURVO_LEVEL_PATH);
        for (const std::string& arg : args) {
            command += " " + ShellQuoted(arg);
        }
        const std::string line = "sh -c " + ShellQuoted(command + " >watch-out.txt 2>watch-err.txt") +
                                 " & echo $!";
        FILE* shell = popen(line.c_str(), "r");
        if (shell != nullptr) {
            if (std::fscanf(shell, "%d", &pid_) != 1) {
                pid_ = -1;
            }
            // The outer shell ends right after its echo, so this returns while the tool runs on.
            // The tool is not a direct child of the test, which is why nothing waits for it later.
            pclose(shell);
        }
    }
    ~WatchingTool() {
        // The check matters: kill() with -1 would signal every process the user may signal.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
        }
    }
    // A copy would signal the same process a second time.
    WatchingTool(const WatchingTool&) = delete;
    WatchingTool& operator=(const WatchingTool&) = delete;

    bool started() const { return pid_ > 0; }

private:
    int pid_ = -1;
};

// Polls every 20 ms. The condition is tested before the clock, so one that already holds returns
// true at once, and it is tested at least once.
bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Replaces a file as editors save: a new file renamed over the old one.
void SaveOver(const std::string& path, const std::string& bytes) {
    // The bytes go to a side file first, so a watcher never sees room.txt half written.
    WriteWholeFile(path + ".saving", bytes);
    fs::rename(path + ".saving", path);
}

// The level file murvo-level build writes for `text`, made once without watching.
std::string BuiltLevel(const std::string& text) {
    WriteWholeFile("reference.txt", text);
    const ToolRun run = RunTool(MURVO_LEVEL_PATH, {"build", "reference.txt", "-o", "reference.dat"},
                                "reference");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ReadWholeFile("reference.dat");
}

std::string Room(const char* start) {
    return std::string("murvo-level 1\nstart ") + start +
           "\ngrid\n1111\n1..1\n1..1\n1111\nend\n";
}

class MurvoLevelWatchTest : public ::testing::Test {
protected:
    ScratchDir dir_;
};

}  // namespace

TEST_F(MurvoLevelWatchTest, BuildRebuildsOnEverySaveAndKeepsTheLastGoodOutputOnARefusal) {
    const std::string first = BuiltLevel(Room("1 1 south"));
    const std::string second = BuiltLevel(Room("2 2 north"));
    // Were the two levels equal, the wait for `second` below would pass without a rebuild.
    ASSERT_NE(first, second);
    WriteWholeFile("room.txt", Room("1 1 south"));
    WatchingTool tool({"build", "--watch", "room.txt", "-o", "map.dat"});
    ASSERT_TRUE(tool.started());
    // The first build must be done before the bad save, or there would be no good output to keep.
    ASSERT_TRUE(WaitFor([&] { return ReadWholeFile("map.dat") == first; }));

    SaveOver("room.txt", "murvo-level 1\nstart 9 9 south\n");
    // The wait is for a newline, not just for any bytes, so the checks below read a complete line.
    ASSERT_TRUE(WaitFor([] { return ReadWholeFile("watch-err.txt").find('\n') != std::string::npos; }))
        << "the refusal was never told";
    const std::string err = ReadWholeFile("watch-err.txt");
    EXPECT_EQ(err.rfind("murvo-level: room.txt:", 0), 0u) << err;
    EXPECT_EQ(CountOf(err, "\n"), 1) << err;
    EXPECT_EQ(ReadWholeFile("map.dat"), first) << "the last good output was replaced";

    SaveOver("room.txt", Room("2 2 north"));
    ASSERT_TRUE(WaitFor([&] { return ReadWholeFile("map.dat") == second; }));
    // Two builds succeed and the refusal between them adds no such line. This is waited for too,
    // since the message may come after the file has changed.
    ASSERT_TRUE(WaitFor([] { return CountOf(ReadWholeFile("watch-out.txt"), "wrote map.dat") == 2; }))
        << ReadWholeFile("watch-out.txt");
}

TEST_F(MurvoLevelWatchTest, ImportRebuildsWhenATilesetOfTheMapChanges) {
    for (const char* name : {"room-external.tmx", "walls.tsx", "stones.tsx"}) {
        fs::copy_file(fs::path(MURVO_TEST_DATA_DIR) / "tiled" / name, name);
    }
    WatchingTool tool({"import", "--watch", "room-external.tmx", "-o", "map.dat"});
    ASSERT_TRUE(tool.started());
    ASSERT_TRUE(WaitFor([] { return fs::exists("map.dat"); }));
    const std::string before = ReadWholeFile("map.dat");

    // The stones become code 4 walls: the grid in the output follows.
    std::string stones = ReadWholeFile("stones.tsx");
    // The pattern is 9 characters long, the length that replace() below swaps out.
    const size_t code = stones.find("value=\"3\"");
    ASSERT_NE(code, std::string::npos);
    stones.replace(code, 9, "value=\"4\"");
    WriteWholeFile("stones.tsx", stones);
    ASSERT_TRUE(WaitFor([&] {
        const std::string now = ReadWholeFile("map.dat");
        // An empty read is not taken for the new output.
        return !now.empty() && now != before;
    })) << "the output did not follow the tileset";
    const std::string after = ReadWholeFile("map.dat");
    constexpr size_t kGridOffset = 38;
    // One byte per cell in rows of 32: column 2 of row 6 is at 38 + 2 + 192 = 232.
    EXPECT_EQ(static_cast<int>(after[kGridOffset + 2 + 6 * 32]), 4);
    EXPECT_EQ(static_cast<int>(before[kGridOffset + 2 + 6 * 32]), 3);
}
