// sound_events.h -- once per frame, the sounds the frame caused: steps, bumps, doors, the minimap,
// the level's goals
#pragma once

#include <cstdint>

// World units walked per footstep: running takes longer strides, but more of them each second.
inline constexpr int32_t kWalkStride = 64;
inline constexpr int32_t kRunStride = 80;
// A move longer than this in one frame is a jump of the pose (a new level, a set pose), no walk.
inline constexpr int32_t kLongestStep = 32;
// A step's pan towards the side of its foot, of 256.
inline constexpr int32_t kFootPan = 80;

// What the previous frame left, to tell what this frame changed.
struct SoundCausesRecord {
    int32_t x;
    int32_t y;
    int32_t walked;      // world units since the last footstep
    uint8_t rightFoot;   // the next step is the right foot's
    uint8_t blocked;
    uint8_t minimapVisible;
    uint32_t doorToggles;
    int32_t itemsTaken;
    uint8_t keysHeld;
    uint8_t exitReached;
    int32_t heard;       // the last event this frame made heard, or kNoSoundEvent
};

inline constexpr SoundCausesRecord kInitialSoundCauses{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1};
extern SoundCausesRecord SoundCauses;

// Takes the records as they stand, so that nothing sounds for the state the game starts in.
void WatchSoundCauses();
// Takes the volumes from the settings and a new level's sounds, and starts the sounds for what
// this frame's input and movement did.
void UpdateSound();
