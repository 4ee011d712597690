// sound_events.cpp -- compares this frame's player, door and minimap records with the previous frame's
#include "sound/sound_events.h"

#include "core/engine_state.h"
#include "player/doors.h"
#include "player/movement.h"
#include "player/settings.h"
#include "sound/mixer.h"
#include "sound/placement.h"
#include "sound/sound_bank.h"
#include "world/level_goals.h"
#include "world/map_grid.h"

// Holds the previous frame's state, against which UpdateSound compares the player, door, minimap
// and goal records to start a sound for what changed. WatchSoundCauses has to fill it before the
// first update, or the starting state itself could count as a change. Each check refreshes its own
// fields once it has compared them, so a change sounds once.
SoundCausesRecord SoundCauses = kInitialSoundCauses;

namespace {

// A later sound in the same frame overwrites `heard`, so the order of the checks in UpdateSound
// decides which event remains.
void PlayAtPlayer(int32_t event, StereoGains gains) {
    StartVoice(EventSound(event), gains.left, gains.right);
    SoundCauses.heard = event;
}

// A source out of hearing starts no voice and leaves `heard` alone.
void PlayAt(int32_t event, int32_t x, int32_t y) {
    const StereoGains gains = GainsFrom(PlayerState.x, PlayerState.y, PlayerState.angle, x, y);
    if (gains.left != 0 || gains.right != 0) {
        PlayAtPlayer(event, gains);
    }
}

void Footsteps() {
    const int64_t dx = static_cast<int64_t>(PlayerState.x) - SoundCauses.x;
    const int64_t dy = static_cast<int64_t>(PlayerState.y) - SoundCauses.y;
    // Stored before the jump test, so a jump is measured once and the next frame starts from the
    // new place.
    SoundCauses.x = PlayerState.x;
    SoundCauses.y = PlayerState.y;
    if (dx < -kLongestStep || dx > kLongestStep || dy < -kLongestStep || dy > kLongestStep) {
        return;
    }
    // Fractions are dropped each frame: a move of (3, 3) adds 4.
    SoundCauses.walked += static_cast<int32_t>(SquareRoot(static_cast<uint64_t>(dx * dx + dy * dy)));
    // Letting go of run with 70 units walked brings the step at once, as 70 is past the walking
    // stride.
    const int32_t stride = InputState.run != 0 ? kRunStride : kWalkStride;
    if (SoundCauses.walked < stride) {
        return;
    }
    SoundCauses.walked = 0;
    // A right step gets 256 on the right and 256 * (65536 - 80 * 192) / 65536 = 196 on the left.
    const int32_t pan = SoundCauses.rightFoot != 0 ? kFootPan : -kFootPan;
    SoundCauses.rightFoot = SoundCauses.rightFoot != 0 ? 0 : 1;
    PlayAtPlayer(kSoundFootstep, Panned(kUnityGain, pan));
}

// An item or a key taken, a door its lock kept shut, the exit reached. A new level counts its
// items from nothing again, so only a rise is a take.
void Goals() {
    const StereoGains centre{kUnityGain, kUnityGain};
    if (LevelProgress.itemsTaken > SoundCauses.itemsTaken) {
        // Needs the old keysHeld, so the copies come after it; several takes in one frame make one
        // sound.
        PlayAtPlayer(LevelProgress.keysHeld != SoundCauses.keysHeld ? kSoundKey : kSoundItem, centre);
    }
    SoundCauses.itemsTaken = LevelProgress.itemsTaken;
    SoundCauses.keysHeld = LevelProgress.keysHeld;
    // Compared with no earlier value, so it sounds in every frame that finds refusedLock set.
    if (LevelProgress.refusedLock != 0) {
        PlayAtPlayer(kSoundLocked, centre);
    }
    if (LevelProgress.exitReached != 0 && SoundCauses.exitReached == 0) {
        PlayAtPlayer(kSoundExit, centre);
    }
    SoundCauses.exitReached = LevelProgress.exitReached;
}

}  // namespace

// Also clears the walked distance and makes the left foot the next to step.
void WatchSoundCauses() {
    SoundCauses = kInitialSoundCauses;
    SoundCauses.x = PlayerState.x;
    SoundCauses.y = PlayerState.y;
    SoundCauses.blocked = PlayerContact.blocked;
    SoundCauses.minimapVisible = InputState.minimapVisible;
    SoundCauses.doorToggles = DoorToggle.toggles;
    SoundCauses.itemsTaken = LevelProgress.itemsTaken;
    SoundCauses.keysHeld = LevelProgress.keysHeld;
    SoundCauses.exitReached = LevelProgress.exitReached;
}

void UpdateSound() {
    // The settings may change while the game runs (the page's panel).
    SoundMixer.volume = GameSettings.soundVolume;
    SoundMixer.musicVolume = GameSettings.musicVolume;
    // Comes before the checks, so that a sound started in this frame uses the new level's clip.
    FollowLevelSounds();
    SoundCauses.heard = kNoSoundEvent;
    Footsteps();
    // Pushing on against a wall stays silent until a frame without contact comes between.
    if (PlayerContact.blocked != 0 && SoundCauses.blocked == 0) {
        PlayAtPlayer(kSoundBump, StereoGains{kUnityGain, kUnityGain});
    }
    SoundCauses.blocked = PlayerContact.blocked;
    // A count shows a door opened and shut again between two updates, which its state alone would
    // hide.
    if (DoorToggle.toggles != SoundCauses.doorToggles) {
        SoundCauses.doorToggles = DoorToggle.toggles;
        const int32_t centreX = DoorToggle.cellX * kCellSize + kCellSize / 2;
        const int32_t centreY = DoorToggle.cellY * kCellSize + kCellSize / 2;
        PlayAt(DoorToggle.code == kCellDoorOpen ? kSoundDoorOpen : kSoundDoorShut, centreX, centreY);
    }
    if (InputState.minimapVisible != SoundCauses.minimapVisible) {
        SoundCauses.minimapVisible = InputState.minimapVisible;
        PlayAtPlayer(InputState.minimapVisible != 0 ? kSoundMinimapOn : kSoundMinimapOff,
                     StereoGains{kUnityGain, kUnityGain});
    }
    // Runs last, so a goal's event replaces a step or bump in `heard`.
    Goals();
}
