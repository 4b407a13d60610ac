// Network-decoder messages: a byte stream cut by the transport's framing
// reader; every message goes to a decoder session's OnReceive (no request
// waits, so replies are dropped) and through the reply reader. Every reply
// read is then taken as each operation takes it: a user table, a
// configuration block (and its items through the decoder parser) and an
// upgrade progress. Nothing may be kept for a reply nobody asked for.
#include "CConfigParser_decoder.h"
#include "CDecoderNetDevice.h"
#include "CQuibFrameReader.h"
#include "FuzzInput.h"

#include <vector>

namespace {

void TakeReply(const CDecoderNetDevice::ReplyEntry& reply, int32_t capacity) {
    static std::vector<uint8_t> out(2 << 20);
    int32_t length = capacity;
    if (CDecoderNetDevice::CopyUserTable(reply, out.data(), &length))
        FUZZ_CHECK(length >= 0 && length <= capacity &&
                   size_t(length) + decoder::kUserPrefixSize == reply.data.size());
    length = capacity;
    if (CDecoderNetDevice::CopyConfig(reply, out.data(), &length)) {
        FUZZ_CHECK(size_t(length) == reply.data.size());
        CConfigParser_decoder parser;
        static std::vector<uint8_t> parsed(64 * 1024);
        const int32_t n =
            parser.ParseItems(reply.data.data(), length, parsed.data(), int32_t(parsed.size()));
        FUZZ_CHECK(n <= int32_t(parsed.size()));
    }
    const int progress = CDecoderNetDevice::UpgradeProgress(reply);
    FUZZ_CHECK(progress >= -1 && progress <= 255);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in{data, size};
    const size_t chunk = 1 + in.U8() % 200;
    const int32_t capacity = int32_t(in.U16()) * 8;
    CDecoderNetDevice session;
    CQuibFrameReader reader;
    bool dead = false;
    for (size_t at = 0; at < in.size && !dead; at += chunk) {
        const size_t n = in.size - at < chunk ? in.size - at : chunk;
        reader.Feed(in.data + at, n, [&](CQuibFrameReader::Event e) {
            if (e == CQuibFrameReader::Event::Message) {
                const std::vector<uint8_t>& m = reader.Message();
                session.OnReceive(m.data(), static_cast<int32_t>(m.size()));
                FUZZ_CHECK(session.QueuedReplies() == 0);
                CDecoderNetDevice::ReplyEntry reply;
                if (CDecoderNetDevice::ReadReply(m.data(), m.size(), &reply)) {
                    FUZZ_CHECK(reply.data.size() + decoder::kReplyHeaderSize <= m.size());
                    TakeReply(reply, capacity);
                }
                return true;
            }
            if (e == CQuibFrameReader::Event::Oversize || e == CQuibFrameReader::Event::OutOfStep) {
                session.OnReceive(nullptr, -1);
                dead = true;
                return false;
            }
            return true;
        });
    }
    return 0;
}
