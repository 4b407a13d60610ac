// The cruise table that the live session rewrites itself (PTZSetCruise: read
// item 0xF840 + channel with 0x1403, write it back with 0x1404) stays a block
// the simulated DVR accepts and the codec reads, before and after.
#include <gtest/gtest.h>

#include <string>

#include "CConfigParser_V3.h"
#include "CDVRNetDevice_V3.h"
#include "CQuib_ConnectProcEx.h"
#include "CQuib_MultiNetComm.h"
#include "ConfigCodecTestUtil.h"
#include "DvrSimConfigStore.h"
#include "DvrSimDevice.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU32;

namespace {

constexpr uint32_t kKey = 7;

int Receive(uint32_t, void* user, const uint8_t* data, int32_t length) {
    return static_cast<CDVRNetDevice_V3*>(user)->OnReceive(data, length);
}

} // namespace

TEST(PtzSetCruise, LiveSessionRewriteStaysReadable) {
    dvrsim::DvrSimConfigStore store;
    dvrsim::DvrSimDevice device;
    device.SetGreeting({});
    device.SetConfigStore(&store);
    dvrsim::DvrSimServer sim(&device);
    ASSERT_TRUE(sim.Start());
    CStreamBufferManager streams;
    CQuib_MultiNetComm transport;
    ASSERT_TRUE(transport.Start(CQuib_MultiNetComm::kDefaultRingSize));
    CQuib_ConnectProcEx connector("127.0.0.1", sim.Port());
    const int socket = connector.Connect(2000);
    ASSERT_GE(socket, 0);
    auto session = std::make_shared<CDVRNetDevice_V3>(streams);
    session->AttachTransport(&transport);
    session->SetHandle(kKey);
    transport.AddConnection(kKey, socket);
    transport.SetReceiver(kKey, &Receive, session.get());
    transport.EnableReceive(kKey, true);
    ASSERT_EQ(session->Login("admin", "secret", nullptr), 1);

    // The codec writes channel 1's cruises: cruise 0 with two points.
    Codec codec(DeviceInfo(2));
    std::vector<uint8_t> rec(6928, 0);
    PutU32(&rec[8], 1);
    PutU32(&rec[12], 16);
    PutU32(&rec[16], 1);
    PutU32(&rec[16 + 8], 2);
    std::memcpy(&rec[16 + 12], "first", 5);
    PutU32(&rec[16 + 48], 11);
    PutU32(&rec[16 + 60], 12);
    const auto written = codec.Build(0xD03, rec);
    ASSERT_FALSE(written.empty());
    std::vector<std::pair<uint32_t, dvrsim::Bytes>> replies;
    ASSERT_TRUE(store.Handle(0x1404, written, replies));
    ASSERT_EQ(replies.at(0).first, 0x40001u);

    // The live session appends cruise 3 with three points.
    const _zr_cruise_point_info points[] = {{5, 6, 700}, {8, 9, 1000}, {1, 1, 1}};
    ASSERT_EQ(session->PTZSetCruise(1, 3, points, 3), 1);
    dvrsim::SimConfigItem item;
    ASSERT_TRUE(store.GetItem(0xF841, &item));
    EXPECT_EQ(item.recordCount, 2);
    EXPECT_EQ(item.data.size(), 2u * 48 + 5 * 4);

    // Read back through the codec: both cruises, each with its points.
    dvrsim::Bytes request(8, 0);
    request[0] = 0x41;
    request[1] = 0xF8;
    replies.clear();
    ASSERT_TRUE(store.Handle(0x1403, request, replies));
    const auto block = codec.Parse(replies.at(0).second);
    ASSERT_FALSE(block.empty());
    auto r = View(block).Record(0);
    EXPECT_EQ(GetU32(&r[16 + 8]), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[16 + 12])), "first");
    EXPECT_EQ(GetU32(&r[16 + 60]), 12u);
    const uint8_t* s3 = &r[16 + 3 * 432];
    EXPECT_EQ(GetU32(s3), 1u);
    EXPECT_EQ(GetU32(s3 + 8), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s3 + 12)), "cruise04");
    EXPECT_EQ(GetU32(s3 + 48), 5u);
    EXPECT_EQ(GetU32(s3 + 56), 700u);
    EXPECT_EQ(GetU32(s3 + 60 + 8), 1000u);
    EXPECT_EQ(GetU32(s3 + 72 + 8), 1u);

    session->Shutdown();
    transport.Stop();
    sim.Stop();
}
