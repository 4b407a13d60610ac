// LAN-search answers: datagrams (each a 16-bit length and its bytes, at most
// the search's receive buffer) into the answer decoder, as the search loop
// reads them until one disagrees with its header. Each datagram goes in with
// exactly its own bytes; a decoded record's texts must be terminated and its
// numbers must be the record's own.
#include "FuzzInput.h"
#include "LanSearchAnswer.h"
#include "MsgHead.h"
#include "os/ByteIo.h"

#include <cstring>
#include <vector>

using namespace pemtrix;

namespace {

template <size_t N> bool Terminated(const char (&text)[N]) {
    return std::memchr(text, 0, N) != nullptr;
}

uint32_t RecordWord(const std::vector<uint8_t>& d, size_t offset) {
    uint8_t b[4] = {};
    for (size_t i = 0; i < 4; ++i)
        if (kMsgHeadSize + offset + i < d.size() && offset + i < kSearchRecordSize)
            b[i] = d[kMsgHeadSize + offset + i];
    return platform::os::GetU32(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in{data, size};
    const uint8_t mode = in.U8();
    std::vector<kv_search_device_info_t> found;
    while (in.size > 0) {
        const size_t n = in.U16() % (kMsgHeadSize + kMaxPayload + 1);
        size_t got = 0;
        const uint8_t* bytes = in.Take(n, &got);
        std::vector<uint8_t> datagram(bytes, bytes + got);
        // Bit 0 mends the header's length so the record is reached.
        if ((mode & 1) && datagram.size() >= kMsgHeadSize) {
            MsgHead head = DecodeMsgHead(datagram.data());
            head.length = static_cast<uint32_t>(datagram.size() - kMsgHeadSize);
            EncodeMsgHead(head, datagram.data());
        }
        kv_search_device_info_t record;
        std::memset(&record, 0xA5, sizeof record);
        if (!DecodeSearchAnswer(datagram.data(), datagram.size(), &record))
            break; // the search ends here
        FUZZ_CHECK(datagram.size() >= kMsgHeadSize);
        FUZZ_CHECK(Terminated(record.deviceName) && Terminated(record.mac) &&
                   Terminated(record.ip) && Terminated(record.mask) && Terminated(record.gateway));
        FUZZ_CHECK(record.word0 == RecordWord(datagram, 0));
        FUZZ_CHECK(record.dataPort == RecordWord(datagram, 4));
        FUZZ_CHECK(record.word8 == RecordWord(datagram, 8));
        FUZZ_CHECK(record.deviceType == RecordWord(datagram, 200));
        FUZZ_CHECK(record.deviceSubType == RecordWord(datagram, 204));
        found.push_back(record);
    }
    return 0;
}
