// message_queue.h -- the fixed-size queue of window messages kept by the layers off Windows
#pragma once

#include <cstdint>

#include "platform/winapi.h"

inline constexpr int32_t kMessageQueueCapacity = 256;

// Oldest message at slots[head]; `length` messages follow it, wrapping around the array.
struct MessageQueueRecord {
    MSG slots[kMessageQueueCapacity];
    int32_t head;
    int32_t length;
};

// Appends the message; a full queue drops it, as a full Windows queue does.
void PushMessage(MessageQueueRecord& queue, const MSG& msg);

// Copies the oldest message and, when `remove` is set, takes it out; false when empty.
bool PopMessage(MessageQueueRecord& queue, MSG& msg, bool remove);
