// The DVR session's receive side: a byte stream is cut by the transport's
// framing reader and every message goes to CDVRNetDevice_V3::OnReceive, as the
// select thread hands it over: replies, status notifications, whole media
// messages and stream pieces to reassemble. The live stream is open (its
// subscription is kept even though the request cannot go out), so pieces of
// stream 0 are reassembled and those of any other stream id are dropped.
// Frames land in a stream ring that is drained after each message; the state
// getters are read at the end. Reassembly never holds more than one largest
// frame: the memory limit of the run catches buffers sized to what a device
// only announces.
#include "CDVRNetDevice_V3.h"
#include "CQuibFrameReader.h"
#include "CStreamBufferManager.h"
#include "FuzzInput.h"

namespace {

void Drain(CStreamBufferManager& streams, uint32_t id) {
    uint8_t* chunk = nullptr;
    int32_t length = 0;
    while (streams.PopChunk(id, &chunk, &length) == 1)
        streams.ReleaseChunk(id, chunk, length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CStreamBufferManager* streams = [] {
        auto* s = new CStreamBufferManager;
        s->AddStream(0, 1 << 20, false);
        s->AddStream(10, 1 << 20, false);
        return s;
    }();
    FuzzInput in{data, size};
    const size_t chunk = 1 + in.U8() % 200;
    CDVRNetDevice_V3 session(*streams);
    session.StartStream(0, 1);
    CQuibFrameReader reader;
    bool dead = false;
    for (size_t at = 0; at < in.size && !dead; at += chunk) {
        const size_t n = in.size - at < chunk ? in.size - at : chunk;
        reader.Feed(in.data + at, n, [&](CQuibFrameReader::Event e) {
            if (e == CQuibFrameReader::Event::Message) {
                std::vector<uint8_t> m = reader.TakeMessage();
                session.OnReceive(m.data(), static_cast<int32_t>(m.size()));
                Drain(*streams, 0);
                Drain(*streams, 10);
                FUZZ_CHECK(session.ReassemblyBytes() <= CDVRNetDevice_V3::kMaxFrameSize);
                return true;
            }
            if (e == CQuibFrameReader::Event::Oversize || e == CQuibFrameReader::Event::OutOfStep) {
                session.OnReceive(nullptr, -1); // the transport reports a dead link
                dead = true;
                return false;
            }
            return true;
        });
    }
    uint8_t entries[16 * 64 * 3];
    session.GetAlarmStates(entries, 64 * 3);
    uint8_t pairs[8 * 64 * 4];
    session.GetRecordStates(pairs, 64 * 4);
    uint32_t kind, value;
    session.GetDiskStateChange(&kind, &value);
    Drain(*streams, 0);
    Drain(*streams, 10);
    return 0;
}
