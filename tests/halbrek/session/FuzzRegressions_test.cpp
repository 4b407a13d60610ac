// Faults found while fuzzing the session's receive side (fuzz/dvr_session),
// kept as ordinary tests: messages go straight into OnReceive, as the
// transport's select thread hands them over.
#include "CDVRNetDevice_V3.h"
#include "CStreamBufferManager.h"
#include "halbrek/HalbrekTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> Message(uint32_t code, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> m(16 + payload.size(), 0);
    halbrek::PutLe32(m.data(), code);
    halbrek::PutLe32(m.data() + 8, 10);
    halbrek::PutLe32(m.data() + 12, static_cast<uint32_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), m.begin() + 16);
    return m;
}

} // namespace

// Replies that no request waits for were queued without end: a device could
// grow the client's memory by sending them. The queue keeps the newest ones.
TEST(SessionFuzzRegressions, UnaskedRepliesDoNotGrowTheQueue) {
    CStreamBufferManager streams;
    CDVRNetDevice_V3 session(streams);
    const std::vector<uint8_t> reply = Message(0x30001, std::vector<uint8_t>(4096, 7));
    for (int i = 0; i < 1000; ++i)
        session.OnReceive(reply.data(), static_cast<int32_t>(reply.size()));
    EXPECT_EQ(session.QueuedReplies(), CDVRNetDevice_V3::kMaxQueuedReplies);
}
