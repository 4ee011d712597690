// demo_session_windows_test.cpp -- recording on Windows, where a write may succeed only in part
#include <gtest/gtest.h>

#include "player/demo_session.h"
#include "tests/support/engine_reset.h"

// A full non-blocking pipe takes only part of a write, and WriteFile still returns TRUE: the
// count written is what tells. Recording then stops as for a full disk.
TEST(DemoSessionOnWindows, AWriteThatTakesOnlyPartOfTheBytesStopsRecording) {
    ResetEngineState();
    constexpr DWORD kPipeBytes = 16;
    static_assert(sizeof kDemoHeader - 1 > kPipeBytes, "the header must not fit the pipe");
    const HANDLE pipe = CreateNamedPipeA("\\\\.\\pipe\\murvo-demo-short-write", PIPE_ACCESS_OUTBOUND,
                                         PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, kPipeBytes, kPipeBytes, 0,
                                         nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    const HANDLE reader = CreateFileA("\\\\.\\pipe\\murvo-demo-short-write", GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    StartDemoRecording(pipe);
    EXPECT_EQ(DemoSession.recordStopped, 1);
    EXPECT_EQ(DemoSession.recordFile, nullptr);
    EXPECT_EQ(DemoSession.recordedBytes, 0u);
    CloseHandle(reader);
    ResetEngineState();
}
