// engine_state.cpp -- the single instances of the engine records
#include "core/engine_state.h"

// Gives the engine's shared records, picture buffers and texts their one definition. The records
// start from the header's constants, and code that includes the header works on these same
// objects.
PlayerStateRecord PlayerState = kInitialPlayerState;
const MovementTuningRecord MovementTuning = kMovementTuning;
InputStateRecord InputState = kInitialInputState;
FrameClockRecord FrameClock = kInitialFrameClock;
SceneColorsRecord SceneColors = kInitialSceneColors;
int32_t spriteCount = kInitialSpriteCount;
AssetIdentityRecord AssetIdentity = kInitialAssetIdentity;

// Both buffers start as zeros, so DepthBuffer breaks its minimum of 1 until a frame is drawn;
// MeasureSceneSpans divides by it.
uint32_t Framebuffer[kScreenWidth * kScreenHeight];
int32_t DepthBuffer[kScreenWidth];

// The header's extern declarations give these const arrays external linkage; without them they
// would be local to this file.
const char mapPath[] = "assets\\map.dat";
const char texturePackPath[] = "assets\\textures\\texturepack.bin";
const char windowClassName[] = "MurvoEngine3DWndClass";
const char windowTitle[] = "MURVO ENGINE 3D - Retro Raycaster [Pure x86 Klarnite]";
const char hudTitle[] = "MURVO ENGINE 3D (x86 KLNT)";
const char fpsLabel[] = "FPS: ";
const char helpLine1[] = "WASD: Move / Strafe | Shift: Run";
const char helpLine2[] = "E: Door | M: Minimap | Esc: Exit";
