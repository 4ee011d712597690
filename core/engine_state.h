// engine_state.h -- the program-wide records, their initial values, the size and text constants
#pragma once

#include <cstdint>

inline constexpr int32_t kScreenWidth = 320;
inline constexpr int32_t kScreenHeight = 240;
inline constexpr int32_t kMapSize = 32;
inline constexpr int32_t kCellSize = 64;
// The cell of a position is position >> kCellShift, an arithmetic shift (floor division by 64).
inline constexpr int32_t kCellShift = 6;
inline constexpr int32_t kAngleCount = 512;
inline constexpr int32_t kAngleMask = kAngleCount - 1;
inline constexpr int32_t kTextureSize = 128;
inline constexpr int32_t kTextureSlots = 16;
inline constexpr int32_t kMaxSprites = 32;

// Position in world units (64 per cell), angle in 1/512 turns, always 0..511.
struct PlayerStateRecord {
    int32_t x;
    int32_t y;
    int32_t angle;
};

struct MovementTuningRecord {
    int32_t walkSpeed;
    int32_t runSpeed;
    int32_t turnSpeed;
    int32_t collisionMargin;
};

// Each field holds 0 or 1; the eight key flags are rewritten every frame, minimapVisible is a latch.
struct InputStateRecord {
    uint8_t forward;
    uint8_t backward;
    uint8_t strafeLeft;
    uint8_t strafeRight;
    uint8_t turnLeft;
    uint8_t turnRight;
    uint8_t use;
    uint8_t run;
    uint8_t minimapVisible;
};

struct FrameClockRecord {
    int32_t running;
    int32_t frameIntervalMs;
    uint32_t lastFrameTick;
    uint32_t framesThisSecond;
    uint32_t fpsTick;
    uint32_t fpsValue;
};

struct SceneColorsRecord {
    uint32_t ceilingColor;
    uint32_t floorColor;
};

// What the level and the texture pack in play were read from, for the demo header: the CRC-32
// of the bytes their loaders read; a FromFile of 0 means the built-in one is in place.
struct AssetIdentityRecord {
    uint32_t levelCrc;
    uint32_t packCrc;
    uint8_t levelFromFile;
    uint8_t packFromFile;
};

// The widths the records are given in, field for field, with no padding.
static_assert(sizeof(PlayerStateRecord) == 12);
static_assert(sizeof(MovementTuningRecord) == 16);
static_assert(sizeof(InputStateRecord) == 9);
static_assert(sizeof(FrameClockRecord) == 24);
static_assert(sizeof(SceneColorsRecord) == 8);

inline constexpr PlayerStateRecord kInitialPlayerState{160, 160, 0};
inline constexpr MovementTuningRecord kMovementTuning{3, 6, 4, 16};
inline constexpr InputStateRecord kInitialInputState{0, 0, 0, 0, 0, 0, 0, 0, 1};
inline constexpr FrameClockRecord kInitialFrameClock{1, 16, 0, 0, 0, 60};
inline constexpr SceneColorsRecord kInitialSceneColors{0x00383838u, 0x00222222u};
inline constexpr int32_t kInitialSpriteCount = 0;
inline constexpr AssetIdentityRecord kInitialAssetIdentity{0, 0, 0, 0};

extern PlayerStateRecord PlayerState;
extern const MovementTuningRecord MovementTuning;
extern InputStateRecord InputState;
extern FrameClockRecord FrameClock;
extern SceneColorsRecord SceneColors;
extern int32_t spriteCount;
extern AssetIdentityRecord AssetIdentity;

// Pixel (x, y) is element y * kScreenWidth + x, colours 0x00RRGGBB, top row first.
extern uint32_t Framebuffer[kScreenWidth * kScreenHeight];
static_assert(sizeof Framebuffer == 307200, "320 x 240 pixels of 4 bytes: 300 KiB");
// Per column: perpendicular distance to the wall drawn there, at least 1.
extern int32_t DepthBuffer[kScreenWidth];
static_assert(sizeof DepthBuffer == 1280, "320 columns of 4 bytes");

extern const char mapPath[];
extern const char texturePackPath[];
extern const char windowClassName[];
extern const char windowTitle[];
extern const char hudTitle[];
extern const char fpsLabel[];
extern const char helpLine1[];
extern const char helpLine2[];
