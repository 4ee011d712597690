// message_queue_test.cpp -- the ring of window messages: order, capacity, wrapping past its end
#include <gtest/gtest.h>

#include "platform/message_queue.h"

namespace {

MSG Numbered(int32_t n) {
    return MSG{nullptr, WM_KEYDOWN, static_cast<WPARAM>(n), 0, 0, POINT{0, 0}};
}

class MessageQueueTest : public ::testing::Test {
protected:
    MessageQueueRecord queue_{};
};

}  // namespace

// Far more messages than the ring holds pass through it, one in and one out at a time: the
// oldest slot moves round the ring more than twice and every message comes out as it went in.
TEST_F(MessageQueueTest, SixHundredMessagesPassInOrderThroughTheRing) {
    MSG out{};
    PushMessage(queue_, Numbered(0));
    for (int32_t n = 1; n < 600; ++n) {
        PushMessage(queue_, Numbered(n));
        ASSERT_TRUE(PopMessage(queue_, out, true)) << n;
        ASSERT_EQ(out.wParam, static_cast<WPARAM>(n - 1));
    }
}

TEST_F(MessageQueueTest, HoldsTwoHundredFiftySixMessagesAndDropsTheNext) {
    for (int32_t n = 1; n <= 257; ++n) {
        PushMessage(queue_, Numbered(n));
    }
    MSG out{};
    for (int32_t n = 1; n <= 256; ++n) {
        ASSERT_TRUE(PopMessage(queue_, out, true)) << n;
        EXPECT_EQ(out.wParam, static_cast<WPARAM>(n));
    }
    EXPECT_FALSE(PopMessage(queue_, out, true)) << "the 257th was dropped";
}

TEST_F(MessageQueueTest, PeekingLeavesTheMessageForTheNextCall) {
    PushMessage(queue_, Numbered(7));
    MSG out{};
    ASSERT_TRUE(PopMessage(queue_, out, false));
    ASSERT_TRUE(PopMessage(queue_, out, true));
    EXPECT_EQ(out.wParam, static_cast<WPARAM>(7));
    EXPECT_FALSE(PopMessage(queue_, out, true));
}
