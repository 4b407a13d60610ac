// Whatever a device sends, the session's receive path stays within its
// buffers: random messages and stream pieces, cut and mutated from valid ones.
#include "CDVRNetDevice_V3.h"
#include "DvrSimDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using dvrsim::Bytes;
using dvrsim::DvrSimDevice;

/** A stream piece as the transport delivers it: "PACK", the 24-byte header, the data. */
Bytes Delivered(uint32_t frameId, uint32_t count, uint32_t total, uint32_t index,
                const Bytes& data) {
    const Bytes wire = DvrSimDevice::Piece(frameId, count, total, index, data);
    Bytes out = {'P', 'A', 'C', 'K'};
    out.insert(out.end(), wire.begin() + 8, wire.end());
    return out;
}

TEST(SessionInput, RandomAndMutatedInputNeverLeavesTheBuffers) {
    CStreamBufferManager streams;
    streams.AddStream(0, 1 << 20, true);
    CDVRNetDevice_V3 session(streams);
    session.SetHandle(5);
    // The live stream is open (the subscription stays though no link takes
    // the request), so its pieces are reassembled.
    session.StartStream(0, 1);
    std::mt19937 random(20261216);
    dvrsim::SimFrameHeader header;
    const Bytes data(3000, 0x33);
    const Bytes frame = DvrSimDevice::Message(0x0A000001, DvrSimDevice::FrameBytes(header, data));
    std::vector<Bytes> seeds = {
        frame,
        DvrSimDevice::Message(0x09000004, Bytes(36, 0xFF)),
        DvrSimDevice::Message(0x09000009, Bytes(8, 1)),
        DvrSimDevice::Message(0x40002, Bytes(20, 1)),
    };
    for (uint32_t index = 1; index <= 4; ++index) {
        const size_t from = (index - 1) * 1000;
        seeds.push_back(
            Delivered(9, 4, uint32_t(frame.size()), index,
                      Bytes(frame.begin() + long(std::min(from, frame.size())),
                            frame.begin() + long(std::min(from + 1000, frame.size())))));
    }
    for (int round = 0; round < 20000; ++round) {
        Bytes message = seeds[random() % seeds.size()];
        switch (random() % 4) {
        case 0: // cut
            message.resize(random() % (message.size() + 1));
            break;
        case 1: // flip some bytes, mostly in the headers
            for (int k = 0; k < 4 && !message.empty(); ++k)
                message[random() % std::min<size_t>(message.size(), 120)] ^= uint8_t(random());
            break;
        case 2: // random bytes
            message.assign(random() % 200, 0);
            for (auto& b : message)
                b = uint8_t(random());
            break;
        default:
            break;
        }
        session.OnReceive(message.data(), int32_t(message.size()));
        if (round % 64 == 0) {
            uint8_t* chunk;
            int32_t length;
            while (streams.PopChunk(0, &chunk, &length))
                streams.ReleaseChunk(0, chunk, length);
        }
    }
    session.OnReceive(nullptr, -1);
    EXPECT_EQ(session.GetDeviceStatus(), 1u);
}

} // namespace
