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

// Bins of one microsecond below kFineLimit, then of kCoarseWidth up to 2^32 microseconds.
constexpr uint32_t kFineLimit = 1u << 20;
constexpr uint32_t kCoarseShift = 10;
constexpr size_t kFineBins = kFineLimit;
constexpr size_t kBins = kFineBins + ((uint64_t{1} << 32) >> kCoarseShift) - (kFineLimit >> kCoarseShift);

// How many frames took the time of each bin, made before the first frame.
std::vector<uint32_t> FrameHistogram;
Clock::time_point FrameStart;

size_t BinOf(uint32_t microseconds) {
    if (microseconds < kFineLimit) {
        return microseconds;
    }
    return kFineBins + (microseconds >> kCoarseShift) - (kFineLimit >> kCoarseShift);
}

// The least time of a bin.
uint32_t TimeOf(size_t bin) {
    if (bin < kFineBins) {
        return static_cast<uint32_t>(bin);
    }
    return static_cast<uint32_t>((bin - kFineBins + (kFineLimit >> kCoarseShift)) << kCoarseShift);
}

// The time of the frame at `rank` (0-based) among the timed frames in rising order.
uint32_t TimeAtRank(size_t rank) {
    size_t seen = 0;
    for (size_t bin = 0; bin < FrameHistogram.size(); ++bin) {
        seen += FrameHistogram[bin];
        if (seen > rank) {
            return TimeOf(bin);
        }
    }
    return Timedemo.most;
}

double Milliseconds(uint32_t microseconds) {
    return microseconds / kMicrosecondsPerMillisecond;
}

}  // namespace

void StartTimedemo(size_t frameCount, bool paced, bool countsPresent) {
    FrameHistogram.assign(kBins, 0);
    Timedemo = TimedemoRecord{1, static_cast<uint8_t>(paced ? 1 : 0),
                              static_cast<uint8_t>(countsPresent ? 1 : 0), frameCount, 0, 0, 0, 0};
}

void StartTimedFrame() {
    if (Timedemo.active != 0) {
        FrameStart = Clock::now();
    }
}

void EndTimedFrame(bool presented) {
    if (Timedemo.active == 0 || presented != (Timedemo.countsPresent != 0)) {
        return;
    }
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - FrameStart).count();
    CountTimedFrame(static_cast<uint32_t>(std::min<int64_t>(std::max<int64_t>(took, 0), UINT32_MAX)));
}

void CountTimedFrame(uint32_t microseconds) {
    if (Timedemo.active == 0 || Timedemo.framesTimed >= Timedemo.frameCount) {
        return;
    }
    ++FrameHistogram[BinOf(microseconds)];
    Timedemo.least = Timedemo.framesTimed == 0 ? microseconds : std::min(Timedemo.least, microseconds);
    Timedemo.most = std::max(Timedemo.most, microseconds);
    Timedemo.totalMicroseconds += microseconds;
    ++Timedemo.framesTimed;
}

bool TimedemoFinished() {
    return Timedemo.active != 0 && Timedemo.framesTimed >= Timedemo.frameCount;
}

void FormatTimedemoResult(char* line) {
    const size_t count = Timedemo.framesTimed;
    const uint64_t total = Timedemo.totalMicroseconds;
    double median = 0;
    if (count > 0) {
        // With an even count the median lies between the two middle frames.
        const uint32_t upper = TimeAtRank(count / 2);
        median = count % 2 != 0 ? Milliseconds(upper)
                                : (Milliseconds(TimeAtRank(count / 2 - 1)) + Milliseconds(upper)) / 2;
    }
    const double seconds = static_cast<double>(total) / kMicrosecondsPerSecond;
    const double fps = total > 0 ? static_cast<double>(count) / seconds : 0.0;
    std::snprintf(line, kTimedemoResultCapacity,
                  "%zu frames in %.3f s: %.1f fps; per frame min / median / max %.3f / %.3f / "
                  "%.3f ms",
                  count, seconds, fps, Milliseconds(Timedemo.least), median,
                  Milliseconds(Timedemo.most));
}

void PrintTimedemoResult() {
    char line[kTimedemoResultCapacity];
    FormatTimedemoResult(line);
    std::printf("%s\n", line);
    std::fflush(stdout);
}
