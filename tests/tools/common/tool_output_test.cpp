// tool_output_test.cpp -- outputs never replace or lose a user's file by surprise
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"
#include "tools/common/tool_output.h"

namespace {

namespace fs = std::filesystem;

// Checks that WriteOutputFile and OutputBatch put the right bytes in place and leave everything
// else alone: links, devices, pipes, permission bits and files they must refuse. Each test runs in
// its own ScratchDir through the ToolOutputTest fixture, so bare file names are enough. Many tests
// end by listing the folder, which would show a temporary file left behind. The listing is sorted
// because directory iteration has no fixed order.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

unsigned PermissionBits(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    // Keeps the permission, set-id and sticky bits and drops the file type, which st_mode also
    // holds.
    return info.st_mode & 07777u;
}

class ToolOutputTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so the directory is entered before the body
    // and removed after it.
    ScratchDir dir_;
};

}  // namespace

TEST_F(ToolOutputTest, ANewFileGetsTheBytesAndNothingElseStaysBehind) {
    // The mask belongs to the whole process and depends on who started the test. Fixed at 022, it
    // turns the usual 0666 into the 0644 expected below.
    const mode_t previousMask = umask(022);
    std::string error;
    ASSERT_TRUE(WriteOutputFile("out.bin", "bytes", error)) << error;
    umask(previousMask);
    EXPECT_EQ(ReadWholeFile("out.bin"), "bytes");
    EXPECT_EQ(PermissionBits("out.bin"), 0644u);
    EXPECT_EQ(FolderEntries("."), std::vector<std::string>{"out.bin"});
}

TEST_F(ToolOutputTest, ALinkPlantedUnderAFixedTemporaryNameIsNeverFollowed) {
    WriteWholeFile("victim.txt", "keep me");
    // Writing through one of these links would overwrite victim.txt, which is why its text is
    // checked afterwards.
    for (const char* planted : {"out.bin.tmp-murvo", ".out.bin.tmp-", ".out.bin.tmp-murvo"}) {
        fs::create_symlink("victim.txt", planted);
    }
    std::string error;
    ASSERT_TRUE(WriteOutputFile("out.bin", "new", error)) << error;
    EXPECT_EQ(ReadWholeFile("victim.txt"), "keep me");
    EXPECT_EQ(ReadWholeFile("out.bin"), "new");
    // The victim, three links and the output make five; a temporary file left behind would make
    // six.
    EXPECT_EQ(FolderEntries(".").size(), 5u);
}

TEST_F(ToolOutputTest, ALinkIsWrittenThroughToItsTargetAndStaysALink) {
    fs::create_directories("art/packs");
    WriteWholeFile("art/packs/real.bin", "old");
    // A relative link target is resolved from the link's own folder, so this one means
    // art/packs/real.bin. With the next link, out.bin reaches the real file in two steps.
    fs::create_symlink("packs/real.bin", "art/current.bin");
    fs::create_symlink("art/current.bin", "out.bin");
    // The target does not exist yet, but its folder does, so writing through the link has to
    // create art/new.bin.
    fs::create_symlink("art/new.bin", "dangling.bin");
    std::string error;
    ASSERT_TRUE(WriteOutputFile("out.bin", "new", error)) << error;
    ASSERT_TRUE(WriteOutputFile("dangling.bin", "made", error)) << error;
    EXPECT_TRUE(fs::is_symlink("out.bin"));
    EXPECT_TRUE(fs::is_symlink("art/current.bin"));
    EXPECT_EQ(ReadWholeFile("art/packs/real.bin"), "new");
    EXPECT_TRUE(fs::is_symlink("dangling.bin"));
    EXPECT_EQ(ReadWholeFile("art/new.bin"), "made");
    // Looks beside the real file too, not only beside the link, for anything left over.
    EXPECT_EQ(FolderEntries("art/packs"), std::vector<std::string>{"real.bin"});
}

TEST_F(ToolOutputTest, ADeviceIsWrittenDirectlyAndNeverReplaced) {
    // The link leads to a device, so both have to survive: the link as a link and the device as a
    // character file.
    fs::create_symlink("/dev/null", "null.bin");
    std::string error;
    ASSERT_TRUE(WriteOutputFile("null.bin", "gone", error)) << error;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_symlink("null.bin"));
    // A full device says why, and stays what it is.
    EXPECT_FALSE(WriteOutputFile("/dev/full", "bytes", error));
    // Linux fails each write to /dev/full with ENOSPC, and the system's text for that error ends
    // the message.
    EXPECT_EQ(error, "cannot write: No space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_EQ(FolderEntries("."), std::vector<std::string>{"null.bin"});
}

TEST_F(ToolOutputTest, AFifoIsWrittenDirectlyForItsReader) {
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    std::string received;
    // Opening a pipe for writing waits until someone opens it for reading, so the reader needs its
    // own thread. It finishes when the writer closes its end.
    std::thread reader([&received] { received = ReadWholeFile("pipe"); });
    std::string error;
    // Kept and checked only after join: an ASSERT that returned early would destroy a running
    // thread object and end the program.
    const bool written = WriteOutputFile("pipe", "through the pipe", error);
    reader.join();
    EXPECT_TRUE(written) << error;
    EXPECT_EQ(received, "through the pipe");
    EXPECT_TRUE(fs::is_fifo("pipe"));
}

TEST_F(ToolOutputTest, ReplacingAFileKeepsItsPermissionBits) {
    // Each mode lets the owner write, so the next round can open the same file again. chmod is not
    // subject to the umask, so 0666 really is 0666, which a newly created file would not get under
    // a mask of 022.
    for (const unsigned mode : {0600u, 0640u, 0755u, 0666u}) {
        WriteWholeFile("out.bin", "old");
        ASSERT_EQ(chmod("out.bin", mode), 0);
        std::string error;
        ASSERT_TRUE(WriteOutputFile("out.bin", "new", error)) << error;
        EXPECT_EQ(ReadWholeFile("out.bin"), "new");
        EXPECT_EQ(PermissionBits("out.bin"), mode) << std::oct << mode;
    }
}

TEST_F(ToolOutputTest, AReadOnlyFileIsRefusedAndLeftAsItIs) {
    WriteWholeFile("out.bin", "old");
    // Renaming a new file over this one would need write permission on the folder only, so the
    // file's mode has to be looked at to refuse it.
    ASSERT_EQ(chmod("out.bin", 0444), 0);
    std::string error;
    EXPECT_FALSE(WriteOutputFile("out.bin", "new", error));
    EXPECT_EQ(error, "is read-only; it is left as it is");
    EXPECT_EQ(ReadWholeFile("out.bin"), "old");
    EXPECT_EQ(FolderEntries("."), std::vector<std::string>{"out.bin"});
}

TEST_F(ToolOutputTest, TheErrorNamesTheRealCause) {
    struct Case {
        const char* path;
        const char* error;
    };
    fs::create_directory("folder");
    // The folder "missing" is never made, so the first case also shows that parent folders are not
    // created for an output. "folder" does exist, and is refused by kind.
    const Case cases[] = {
        {"missing/out.bin", "cannot create a file beside it: No such file or directory"},
        {"folder", "is a folder"},
        {"/dev/full", "cannot write: No space left on device"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(WriteOutputFile(c.path, "bytes", error)) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}

TEST_F(ToolOutputTest, DashIsStandardOutput) {
    testing::internal::CaptureStdout();
    std::string error;
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    // The result is checked only after the capture ends, so a failure message is not swallowed by
    // it.
    const bool written = WriteOutputFile("-", std::string("a\0b", 3), error);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("a\0b", 3));
    EXPECT_TRUE(written) << error;
    EXPECT_FALSE(fs::exists("-"));
}

TEST_F(ToolOutputTest, ABatchPutsNothingInPlaceUntilEveryFileIsWritten) {
    WriteWholeFile("slot00.png", "user's own");
    fs::create_directory("slot02.png");
    {
        // Goes out of scope without Commit, which must drop the two files it has already taken.
        OutputBatch batch;
        std::string error;
        ASSERT_TRUE(batch.Add("slot00.png", "new 0", error)) << error;
        ASSERT_TRUE(batch.Add("slot01.png", "new 1", error)) << error;
        // A folder holds this name, so the third file fails after two were accepted.
        EXPECT_FALSE(batch.Add("slot02.png", "new 2", error));
        EXPECT_EQ(ReadWholeFile("slot00.png"), "user's own");
    }
    EXPECT_EQ(ReadWholeFile("slot00.png"), "user's own");
    // slot01.png was accepted but never committed, so it must not appear, nor any temporary file.
    EXPECT_EQ(FolderEntries("."), (std::vector<std::string>{"slot00.png", "slot02.png"}));

    // The same two files again, this time committed: the user's file is replaced and slot01.png
    // appears.
    OutputBatch batch;
    std::string error;
    std::string failedPath;
    ASSERT_TRUE(batch.Add("slot00.png", "new 0", error)) << error;
    ASSERT_TRUE(batch.Add("slot01.png", "new 1", error)) << error;
    ASSERT_TRUE(batch.Commit(failedPath, error)) << error;
    EXPECT_EQ(ReadWholeFile("slot00.png"), "new 0");
    EXPECT_EQ(ReadWholeFile("slot01.png"), "new 1");
    // The two images and the folder slot02.png, with nothing temporary beside them.
    EXPECT_EQ(FolderEntries(".").size(), 3u);
}
