// timedemo.h -- a demo played as fast as frames are made, and what each frame took
#pragma once

#include <cstddef>
#include <cstdint>

struct TimedemoRecord {
    uint8_t active;         // a timedemo runs
    uint8_t paced;          // frames keep the 16 ms pacing (the headless layer's clock is virtual)
    uint8_t countsPresent;  // a frame's time includes its presentation
    size_t frameCount;      // the demo's frames: the run ends after the last
    size_t framesTimed;
    uint64_t totalMicroseconds;  // of the frames timed
    uint32_t least;              // the shortest and longest frame, in microseconds
    uint32_t most;
};

inline constexpr TimedemoRecord kInitialTimedemo{0, 0, 0, 0, 0, 0, 0, 0};
extern TimedemoRecord Timedemo;

// Times the next `frameCount` frames (at least 1), then the loop ends. The frame times are
// counted in a histogram made here, once: to the microsecond up to 1.048576 s, to 1.024 ms
// beyond, so its size does not grow with the demo's length.
void StartTimedemo(size_t frameCount, bool paced, bool countsPresent);

// Around each frame: its start, then its end before and after the presentation; the end the
// timedemo counts is kept. They do nothing while no timedemo runs.
void StartTimedFrame();
void EndTimedFrame(bool presented);

// Counts one frame of `microseconds`; a frame past the timedemo's last counts nothing.
void CountTimedFrame(uint32_t microseconds);

// True once every frame of the timedemo has been timed.
bool TimedemoFinished();

// The longest line FormatTimedemoResult writes, its terminating zero included.
inline constexpr size_t kTimedemoResultCapacity = 160;

// "N frames in T s: F fps; per frame min / median / max X / Y / Z ms" of the frames timed, T
// their summed time.
void FormatTimedemoResult(char* line);

// Prints the result of the finished timedemo on standard output.
void PrintTimedemoResult();
