// engine_reset.cpp -- the tests' reset, from the same initial values the records start with
#include "tests/support/engine_reset.h"

#include <cstring>

#include "app/asset_watch.h"
#include "app/data_folder.h"
#include "app/demo_check.h"
#include "app/level_chain.h"
#include "app/shell_records.h"
#include "app/timedemo.h"
#include "core/window_records.h"
#include "core/engine_state.h"
#include "core/fixed_math.h"
#include "core/help_bar.h"
#include "overlay/hud.h"
#include "player/input.h"
#include "player/demo_session.h"
#include "player/devices.h"
#include "player/doors.h"
#include "player/movement.h"
#include "player/settings.h"
#include "render/sprites.h"
#include "sound/audio_out.h"
#include "sound/mixer.h"
#include "sound/sound_events.h"
#include "world/game_file.h"
#include "world/level_goals.h"
#include "world/map_file.h"
#include "world/map_grid.h"
#include "world/texture_bank.h"

// Puts the engine's global records back to their starting values, so that a test doesn't depend on
// what ran before it. Records with a named starting value are assigned from it, and the plain
// tables are filled with zeros. A global record added to the engine needs its line here too, or
// its contents carry over from one test to the next.
void ResetEngineState() {
    PlayerState = kInitialPlayerState;
    InputState = kInitialInputState;
    FrameClock = kInitialFrameClock;
    SceneColors = kInitialSceneColors;
    spriteCount = kInitialSpriteCount;
    AssetIdentity = kInitialAssetIdentity;
    // Without this, a game file mounted by an earlier test would still stand in for the folder's
    // files, perhaps after its owner is gone.
    MountGameFile(nullptr);
    HelpBar = kInitialHelpBar;
    ForgetDemoHeader();
    Timedemo = kInitialTimedemo;
    WindowContext = kInitialWindowContext;
    DemoSession = kInitialDemoSession;
    DisplayMode = kInitialDisplayMode;
    Screenshot = kInitialScreenshot;
    ScreenNote = kInitialScreenNote;
    HudOptions = kInitialHudOptions;
    DataFolder = kInitialDataFolder;
    AssetWatch = kInitialAssetWatch;
    DemoOutput = kInitialDemoOutput;
    ShellStart = kInitialShellStart;
    // Cleared pictures and depths keep a test from passing on pixels that an earlier one drew.
    std::memset(Framebuffer, 0, sizeof Framebuffer);
    std::memset(DepthBuffer, 0, sizeof DepthBuffer);
    // The trig tables are left at zero, not rebuilt, so a test that needs angles has to call
    // BuildTrigTables after the reset.
    std::memset(SinTable, 0, sizeof SinTable);
    std::memset(CosTable, 0, sizeof CosTable);
    std::memset(MapGrid, 0, sizeof MapGrid);
    PlayerInput = kInitialPlayerInput;
    InputDevices = kInitialInputDevices;
    GameSettings = kDefaultGameSettings;
    PlayerContact = kInitialPlayerContact;
    DoorToggle = kInitialDoorToggle;
    SoundMixer = kInitialSoundMixer;
    SoundCauses = kInitialSoundCauses;
    AudioOut = kInitialAudioOut;
    std::memset(SpriteList, 0, sizeof SpriteList);
    std::memset(&LevelGoals, 0, sizeof LevelGoals);
    LevelProgress = kInitialLevelProgress;
    GameRun = kInitialGameRun;
    LevelChain = kInitialLevelChain;
    std::memset(TextureBank, 0, sizeof TextureBank);
    std::memset(TextureColumns, 0, sizeof TextureColumns);
    // The reference renderer copies this order at the start of its frame, so leftovers would reach
    // its result.
    std::memset(SpriteOrder, 0, sizeof SpriteOrder);
}
