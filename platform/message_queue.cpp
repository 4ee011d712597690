// message_queue.cpp -- a ring of window messages without allocation
#include "platform/message_queue.h"

// Keeps window messages in arrival order in the caller's record: pushes write behind the newest,
// pops read at head.
void PushMessage(MessageQueueRecord& queue, const MSG& msg) {
    if (queue.length == kMessageQueueCapacity) {
        return;
    }
    // With head 250 and length 10, the message wraps round to slot 4.
    queue.slots[(queue.head + queue.length) % kMessageQueueCapacity] = msg;
    ++queue.length;
}

bool PopMessage(MessageQueueRecord& queue, MSG& msg, bool remove) {
    if (queue.length == 0) {
        return false;
    }
    msg = queue.slots[queue.head];
    if (remove) {
        queue.head = (queue.head + 1) % kMessageQueueCapacity;
        --queue.length;
    }
    return true;
}
