// headless_spy.cpp -- the headless layer's trace: every call counted and logged, with the arguments tests check
#include "platform/headless_spy.h"

#include <cstring>

namespace {

// Keeps the record of what the engine asked of the headless layer. The layer reports through the
// Record functions and edits the rest of the same Trace through TraceForLayer, while tests read it
// through HeadlessTrace. The logs have fixed sizes and keep their first entries, dropping later
// ones, whereas the call and presentation counts go on.
struct SpyState {
    HeadlessCallHook callHook;
    void* callHookContext;
};

SpyState Spy;
HeadlessTraceRecord Trace;

}  // namespace

const HeadlessTraceRecord& HeadlessTrace() {
    return Trace;
}

void HeadlessSetCallHook(HeadlessCallHook hook, void* context) {
    Spy.callHook = hook;
    Spy.callHookContext = context;
}

HeadlessTraceRecord& TraceForLayer() {
    return Trace;
}

void ResetTrace() {
    Spy.callHook = nullptr;
    Spy.callHookContext = nullptr;
    // Zeroing the bytes is valid because the record holds only plain data; a member with a
    // constructor would break this.
    std::memset(&Trace, 0, sizeof Trace);
}

void RecordCall(HeadlessCall call) {
    // The hook runs before the counting, so it sees the counts without the current call.
    if (Spy.callHook != nullptr) {
        Spy.callHook(Spy.callHookContext, call);
    }
    ++Trace.callCounts[static_cast<int32_t>(call)];
    if (Trace.callLogLength < kHeadlessCallLogCapacity) {
        Trace.callLog[Trace.callLogLength++] = call;
    }
}

void RecordDefaultMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Trace.defaultsLength < kHeadlessDefaultLogCapacity) {
        Trace.defaults[Trace.defaultsLength++] = HeadlessDefaultMessage{window, message, wParam, lParam};
    }
}

void RecordKeyQuery(int virtualKey) {
    if (Trace.keyQueryLength < kHeadlessKeyQueryCapacity) {
        Trace.keyQueries[Trace.keyQueryLength++] = virtualKey;
    }
}

void RecordPatBlt(const HeadlessPatBltArgs& args) {
    if (Trace.patBltLength < kHeadlessPatBltCapacity) {
        Trace.patBlts[Trace.patBltLength++] = args;
    }
}

uint32_t RecordPresentation(const HeadlessPresentArgs& args, uint32_t clock) {
    Trace.lastPresent = args;
    // The copy reads 320 x 240 x 4 = 307200 bytes from bits, so other sizes must not reach it;
    // they leave the previous capture in place.
    if (args.bits != nullptr && args.srcWidth == kHeadlessFrameWidth &&
        args.srcHeight == kHeadlessFrameHeight) {
        std::memcpy(Trace.lastPresented, args.bits, sizeof Trace.lastPresented);
    }
    const uint32_t presentation = ++Trace.presentationCount;
    if (presentation <= static_cast<uint32_t>(kHeadlessTimeCapacity)) {
        Trace.presentationTimes[presentation - 1] = clock;
    }
    return presentation;
}
