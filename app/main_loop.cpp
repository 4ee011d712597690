// main_loop.cpp -- drains messages, paces frames, runs and presents them, counts the frame rate
#include "app/main_loop.h"

#include "core/window_records.h"
#include "app/asset_watch.h"
#include "app/demo_check.h"
#include "app/demo_output.h"
#include "app/display_mode.h"
#include "app/level_chain.h"
#include "app/screen_note.h"
#include "app/screenshot.h"
#include "app/shell_records.h"
#include "app/startup.h"
#include "app/timedemo.h"
#include "platform/winapi.h"
#include "core/engine_state.h"
#include "core/ticks.h"
#include "overlay/hud.h"
#include "overlay/tally.h"
#include "player/poll_input.h"
#include "player/demo_session.h"
#include "player/settings.h"
#include "render/walls.h"
#include "sound/audio_out.h"
#include "sound/sound_bank.h"
#include "sound/sound_events.h"

#include <cstdio>

namespace {

constexpr int32_t kFpsIntervalMs = 1000;
constexpr UINT kExitRecordingStopped = 1;
constexpr UINT kExitNotStarted = 1;
// While no frame is due the loop sleeps this long, then drains the queue again.
constexpr DWORD kIdleSleepMs = 1;

// With captions on, the sound this frame made is named in the one-second note.
void CaptionSound() {
    if (GameSettings.soundCaptions != 0 && SoundCauses.heard != kNoSoundEvent) {
        ShowScreenNote(kSoundCaptions[SoundCauses.heard]);
    }
}

}  // namespace

void RunEngine() {
    StartUp();
    if (WindowContext.windowHandle == nullptr && ShellStart.argumentsGiven != 0) {
        // The layer said why in one line; an existing demo stays as it was.
        DiscardDemoOutput();
        timeEndPeriod(kTimerPeriodMs);
        ExitProcess(kExitNotStarted);
    }
    CheckDemoHeader();
    MSG msg;
    while (FrameClock.running != 0) {
        bool quit = false;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (quit) {
            break;
        }
        const uint32_t now = GetTickCount();
        const bool paced = Timedemo.active == 0 || Timedemo.paced != 0;
        if (paced && TicksSince(now, FrameClock.lastFrameTick) < FrameClock.frameIntervalMs) {
            Sleep(kIdleSleepMs);
            continue;
        }
        FrameClock.lastFrameTick = now;
        if (AssetWatch.active != 0) {
            ReloadChangedAssets();
        }
        RunFrame();
        if (TimedemoFinished()) {
            PrintTimedemoResult();
            break;
        }
    }
    if (AssetWatch.active != 0) {
        StopAssetWatch();
    }
    CloseAudio();
    ReleaseDC(WindowContext.windowHandle, WindowContext.deviceContext);
    timeEndPeriod(kTimerPeriodMs);
    const bool demoPlaced = PlaceDemoOutput();
    if (DemoSession.recordStopped != 0) {
        std::fprintf(stderr,
                     "murvo3d: the demo file could not be written (is the disk full?); recording "
                     "stopped after frame %lu\n",
                     static_cast<unsigned long>(DemoSession.recordedFrames));
        ExitProcess(kExitRecordingStopped);
    }
    ExitProcess(demoPlaced ? 0 : kExitRecordingStopped);
}

void RunFrame() {
    StartTimedFrame();
    PollInput();
    if (DemoSession.stopNotePending != 0) {
        DemoSession.stopNotePending = 0;
        ShowScreenNote("Recording stopped: cannot write");
    }
    UpdatePlay();
    UpdateSound();
    TopUpAudio();
    CaptionSound();
    RenderWalls();
    DrawHud();
    DrawTally();
    // The screenshot is the frame as drawn; the note that confirms it is not part of it.
    TakeRequestedScreenshot();
    DrawScreenNote();
    EndTimedFrame(false);
    PresentFramebuffer();
    EndTimedFrame(true);
    ++FrameClock.framesThisSecond;
    if (TicksSince(GetTickCount(), FrameClock.fpsTick) >= kFpsIntervalMs) {
        FrameClock.fpsValue = FrameClock.framesThisSecond;
        FrameClock.framesThisSecond = 0;
        FrameClock.fpsTick = GetTickCount();
    }
}
