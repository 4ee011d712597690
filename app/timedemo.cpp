// timedemo.cpp -- times each frame of a timedemo with the steady clock, reports min, median, max
#include "app/timedemo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

TimedemoRecord Timedemo = kInitialTimedemo;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMicrosecondsPerMillisecond = 1000.0;
constexpr double kMicrosecondsPerSecond = 1000000.0;

// One entry per frame of the demo, made before the first frame.
std::vector<uint32_t> FrameMicroseconds;
Clock::time_point FrameStart;

double Milliseconds(uint32_t microseconds) {
    return microseconds / kMicrosecondsPerMillisecond;
}

}  // namespace

void StartTimedemo(size_t frameCount, bool paced, bool countsPresent) {
    FrameMicroseconds.assign(frameCount, 0);
    Timedemo = TimedemoRecord{1, static_cast<uint8_t>(paced ? 1 : 0),
                              static_cast<uint8_t>(countsPresent ? 1 : 0), frameCount, 0};
}

void StartTimedFrame() {
    if (Timedemo.active != 0) {
        FrameStart = Clock::now();
    }
}

void EndTimedFrame(bool presented) {
    if (Timedemo.active == 0 || presented != (Timedemo.countsPresent != 0) ||
        Timedemo.framesTimed >= Timedemo.frameCount) {
        return;
    }
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - FrameStart).count();
    FrameMicroseconds[Timedemo.framesTimed++] =
        static_cast<uint32_t>(std::min<int64_t>(std::max<int64_t>(took, 0), UINT32_MAX));
}

bool TimedemoFinished() {
    return Timedemo.active != 0 && Timedemo.framesTimed >= Timedemo.frameCount;
}

void FormatTimedemoResult(uint32_t* frameMicroseconds, size_t count, char* line) {
    uint64_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        total += frameMicroseconds[i];
    }
    double median = 0;
    uint32_t least = 0;
    uint32_t most = 0;
    if (count > 0) {
        uint32_t* const end = frameMicroseconds + count;
        uint32_t* const upper = frameMicroseconds + count / 2;
        std::nth_element(frameMicroseconds, upper, end);
        // With an even count the median lies between the two middle frames.
        median = count % 2 != 0 ? Milliseconds(*upper)
                                : (Milliseconds(*std::max_element(frameMicroseconds, upper)) +
                                   Milliseconds(*upper)) / 2;
        least = *std::min_element(frameMicroseconds, end);
        most = *std::max_element(frameMicroseconds, end);
    }
    const double seconds = static_cast<double>(total) / kMicrosecondsPerSecond;
    const double fps = total > 0 ? static_cast<double>(count) / seconds : 0.0;
    std::snprintf(line, kTimedemoResultCapacity,
                  "%zu frames in %.3f s: %.1f fps; per frame min / median / max %.3f / %.3f / "
                  "%.3f ms",
                  count, seconds, fps, Milliseconds(least), median, Milliseconds(most));
}

void PrintTimedemoResult() {
    char line[kTimedemoResultCapacity];
    FormatTimedemoResult(FrameMicroseconds.data(), Timedemo.framesTimed, line);
    std::printf("%s\n", line);
    std::fflush(stdout);
}
