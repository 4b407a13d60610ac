// A network decoder's configuration read and written end to end: the
// configuration session, the device manager and the decoder parser against
// the simulated decoder, which keeps its settings as items by id.
#include "CConfigParser_decoder.h"
#include "CConfigSession.h"
#include "DecoderSimConfig.h"
#include "DecoderTestRig.h"
#include "DeviceManagerConfigAccess.h"

#include <atomic>
#include <future>

namespace {

using decodersim::Bytes;
using decodersim::DecoderSimConfigDevice;
using decodersim::SimTextItem;
using decodersim::SimU32Item;
using decodertest::Eventually;
using platform::os::TestClock;

constexpr uint32_t kSettings = 0xE01;
constexpr uint32_t kNetwork = 0xE02;
// 4 leading bytes, a 64-byte name, four 32-bit numbers and three 64-byte texts make 276.
constexpr uint32_t kSettingsRecord = 276;
constexpr uint32_t kNetworkRecord = 36;

uint32_t U32(const uint8_t* p) {
    return halbrek::GetLe32(p);
}
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
// strnlen stops at the end of the field, so a text that fills it without a terminator is not read
// past it.
std::string Text(const uint8_t* p, size_t size) {
    return std::string(reinterpret_cast<const char*>(p),
                       strnlen(reinterpret_cast<const char*>(p), size));
}
uint32_t ItemU32(const DecoderSimConfigDevice& d, uint32_t id, size_t at = 0) {
    const auto item = d.Item(id);
    EXPECT_TRUE(item && item->size() >= at + 4) << id;
    // A missing or short item fails the test but still yields 0, since reading it would run past
    // the data.
    return item && item->size() >= at + 4 ? halbrek::GetLe32(item->data() + at) : 0;
}
/** Item ids of a configuration item block, in block order. */
std::vector<uint32_t> ItemIds(const Bytes& block) {
    // The block has a 12-byte header with the item count at offset 4, then 8-byte entries that
    // begin with a 16-bit id. The loop also checks the block's size, so a count too large for it
    // ends early: four entries need 44 bytes.
    std::vector<uint32_t> ids;
    if (block.size() < 12)
        return ids;
    const uint32_t n = U32(block.data() + 4);
    for (uint32_t i = 0; i < n && 12 + 8 * (i + 1) <= block.size(); ++i)
        ids.push_back(U16(block.data() + 12 + 8 * i));
    return ids;
}

class DecoderConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        ASSERT_TRUE(manager.StartTransport());
        manager.SetConnectTime(1000, 1);
        // As the library does: the decoder parser for configuration version 1.
        manager.SetParserFactory([](uint32_t version) -> std::unique_ptr<CConfigParser> {
            if (version == 1)
                return std::make_unique<CConfigParser_decoder>();
            return nullptr;
        });
        uint8_t block[388];
        handle = manager.LoginDecoder("admin", "secret", "127.0.0.1", server.Port(), block);
        ASSERT_GT(handle, 0) << decodertest::LastError();
    }
    void TearDown() override {
        manager.StopAll();
        server.Stop();
        // The test clock outlives the fixture, so time advanced by one test is put back before the
        // next.
        TestClock::Reset();
    }
    Bytes Read(uint32_t id, uint32_t size) {
        // Eight spare bytes let a record that comes out too long show up as a wrong returned size.
        // Callers check the size again, because a failed EXPECT here does not stop the test.
        Bytes out(size + 8, 0xEE);
        uint32_t returned = 0;
        EXPECT_EQ(session.GetDecoderConfig(handle, id, out.data(), uint32_t(out.size()), &returned),
                  1);
        EXPECT_EQ(returned, size);
        out.resize(returned);
        return out;
    }
    Bytes LastBody(uint32_t command) const {
        Bytes body;
        // There is no early exit, so the latest request with this command wins; without one the
        // body stays empty.
        for (const auto& r : device.Requests())
            if (r.command == command)
                body = r.body;
        return body;
    }

    DecoderSimConfigDevice device;
    dvrsim::DvrSimServer server{&device};
    CDeviceManager manager;
    DeviceManagerConfigAccess access{manager};
    CConfigSession session{access};
    int32_t handle = 0;
};

TEST_F(DecoderConfigTest, SettingsAreReadAndOnlyTheWritableItemsWritten) {
    Bytes r = Read(kSettings, kSettingsRecord);
    ASSERT_EQ(r.size(), kSettingsRecord);
    // The read asks for items 2 to 9 as u32 ids.
    const Bytes asked = LastBody(DecoderSimConfigDevice::kReadConfig);
    ASSERT_EQ(asked.size(), 32u);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(U32(asked.data() + 4 * i), i + 2);
    // The record does not follow the item numbers: item 2 is at 4, items 4, 5 and 6 at 68, 72 and
    // 76, item 3 at 80, then items 8, 9 and 7 at 84, 148 and 212.
    EXPECT_EQ(Text(r.data() + 4, 64), "SIM-DECODER");
    EXPECT_EQ(U32(r.data() + 68), 4u);
    EXPECT_EQ(U32(r.data() + 72), 5u);
    EXPECT_EQ(U32(r.data() + 76), 6u);
    EXPECT_EQ(U32(r.data() + 80), 3u);
    EXPECT_EQ(Text(r.data() + 84, 64), "item eight");
    EXPECT_EQ(Text(r.data() + 148, 64), "item nine");
    EXPECT_EQ(Text(r.data() + 212, 64), "item seven");

    // Change every field; only the name and the three numbers are written.
    std::memset(r.data() + 4, 0, 64);
    std::memcpy(r.data() + 4, "Wall decoder 2", 14);
    halbrek::PutLe32(r.data() + 68, 40);
    halbrek::PutLe32(r.data() + 72, 50);
    halbrek::PutLe32(r.data() + 76, 60);
    halbrek::PutLe32(r.data() + 80, 30);
    std::memcpy(r.data() + 84, "changed", 8);
    ASSERT_EQ(session.SetDecoderConfig(handle, kSettings, r.data(), uint32_t(r.size())), 0);
    EXPECT_EQ(ItemIds(LastBody(DecoderSimConfigDevice::kWriteConfig)),
              (std::vector<uint32_t>{2, 4, 5, 6}));
    EXPECT_EQ(device.Item(2), SimTextItem("Wall decoder 2", 36));
    EXPECT_EQ(ItemU32(device, 4), 40u);
    EXPECT_EQ(ItemU32(device, 5), 50u);
    EXPECT_EQ(ItemU32(device, 6), 60u);
    // Items 3 and 8 keep the device's values although the record sent held 30 and "changed".
    EXPECT_EQ(ItemU32(device, 3), 3u);
    EXPECT_EQ(device.Item(8), SimTextItem("item eight", 64));

    const Bytes again = Read(kSettings, kSettingsRecord);
    ASSERT_EQ(again.size(), kSettingsRecord);
    EXPECT_EQ(Text(again.data() + 4, 64), "Wall decoder 2");
    EXPECT_EQ(U32(again.data() + 68), 40u);
    EXPECT_EQ(U32(again.data() + 80), 3u);
    EXPECT_EQ(Text(again.data() + 84, 64), "item eight");

    // A name longer than the device's 36-byte field is cut to 35 characters.
    std::memset(r.data() + 4, 'n', 63);
    ASSERT_EQ(session.SetDecoderConfig(handle, kSettings, r.data(), uint32_t(r.size())), 0);
    EXPECT_EQ(device.Item(2), SimTextItem(std::string(35, 'n'), 36));
}

TEST_F(DecoderConfigTest, NetworkSettingsRoundTripWithoutTheHighHalves) {
    const Bytes r = Read(kNetwork, kNetworkRecord);
    ASSERT_EQ(r.size(), kNetworkRecord);
    const Bytes asked = LastBody(DecoderSimConfigDevice::kReadConfig);
    ASSERT_EQ(asked.size(), 12u);
    EXPECT_EQ(U32(asked.data()), 0x101u);
    EXPECT_EQ(U32(asked.data() + 4), 0x102u);
    EXPECT_EQ(U32(asked.data() + 8), 0x103u);
    // The record holds the words of item 0x103 in another order: those at 4, 12, 8 and 0 land at
    // 4, 8, 12 and 32.
    EXPECT_EQ(U32(r.data() + 4), ItemU32(device, 0x103, 4));
    EXPECT_EQ(U32(r.data() + 8), ItemU32(device, 0x103, 12));
    EXPECT_EQ(U32(r.data() + 12), ItemU32(device, 0x103, 8));
    // The record keeps the low 16 bits: the device's 0xABCD1F90 is read as 0x1F90, and writing the
    // record back stores 0x00001F90, so the high half is lost.
    EXPECT_EQ(U16(r.data() + 16), 0x1F90u);
    EXPECT_EQ(U16(r.data() + 18), 0x0050u);
    EXPECT_EQ(U32(r.data() + 32), ItemU32(device, 0x103, 0));

    // Copied before the write, so the comparison below shows that the write puts the reordered
    // words back in their places.
    const Bytes net = *device.Item(0x103);
    ASSERT_EQ(session.SetDecoderConfig(handle, kNetwork, r.data(), uint32_t(r.size())), 0);
    EXPECT_EQ(ItemIds(LastBody(DecoderSimConfigDevice::kWriteConfig)),
              (std::vector<uint32_t>{0x101, 0x102, 0x103}));
    EXPECT_EQ(device.Item(0x101), SimU32Item(0x1F90));
    EXPECT_EQ(device.Item(0x102), SimU32Item(0x0050));
    EXPECT_EQ(device.Item(0x103), net);

    // A decoder that reports shorter items than the record's fields: the
    // parser reads none of them past their data (the sanitizers watch).
    device.SetItem(0x101, Bytes{0x11});
    // The parser normally takes words up to byte 16 of this item, so with 8 bytes the last two are
    // missing.
    device.SetItem(0x103, Bytes(8, 0x22));
    device.SetItem(2, SimTextItem("no terminator", 13));
    Bytes out(kSettingsRecord + 8);
    uint32_t returned = 0;
    // The answer is left open: the parser may refuse or fill a record, as long as the returned
    // size stays within the buffer.
    session.GetDecoderConfig(handle, kNetwork, out.data(), uint32_t(out.size()), &returned);
    EXPECT_LE(returned, out.size());
    if (session.GetDecoderConfig(handle, kSettings, out.data(), uint32_t(out.size()), &returned)) {
        EXPECT_LE(Text(out.data() + 4, 64).size(), 13u);
    }
}

TEST_F(DecoderConfigTest, RefusalsAndNoStatusWithinTenSeconds) {
    const Bytes r = Read(kNetwork, kNetworkRecord);
    ASSERT_EQ(r.size(), kNetworkRecord);
    // These three statuses have their own results, apart from the -1 of a write that gets no
    // status at all.
    const std::pair<uint32_t, int32_t> refusals[] = {{0xFFFF, -2}, {201, -3}, {200, -4}};
    for (auto [status, result] : refusals) {
        device.ForceStatus(DecoderSimConfigDevice::kWriteConfig, status);
        EXPECT_EQ(session.SetDecoderConfig(handle, kNetwork, r.data(), uint32_t(r.size())), result)
            << status;
    }
    // A write that was kept would show here as 0x1F90, since the record has no high half.
    EXPECT_EQ(device.Item(0x101), SimU32Item(0xABCD1F90)); // nothing refused was kept
    device.ClearForced();
    device.ForceStatus(DecoderSimConfigDevice::kReadConfig, 0xFFFF);
    uint8_t out[64];
    uint32_t returned = 0;
    EXPECT_EQ(session.GetDecoderConfig(handle, kNetwork, out, sizeof out, &returned), 0);
    device.ClearForced();

    // No status at all: the write fails once 10 s have passed on the clock.
    device.Silence(DecoderSimConfigDevice::kWriteConfig);
    const size_t before = device.Count(DecoderSimConfigDevice::kWriteConfig);
    std::atomic<bool> done{false};
    // The write blocks until a status or the time limit, so it runs on a second thread while this
    // one moves the clock.
    auto result = std::async(std::launch::async, [&] {
        const int32_t rc = session.SetDecoderConfig(handle, kNetwork, r.data(), uint32_t(r.size()));
        done = true;
        return rc;
    });
    // The clock is moved after the device has the request; time advanced earlier might pass before
    // the wait begins and not count towards its 10 s.
    ASSERT_TRUE(Eventually(
        [&] { return device.Count(DecoderSimConfigDevice::kWriteConfig) == before + 1; }));
    // Short of 10 s the write still waits.
    TestClock::Advance(9500);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(done.load());
    // 9500 + 500 ms reaches the limit in the first round. Further rounds cover a wait that began
    // later, and the short real sleep lets the writer notice the new time.
    EXPECT_TRUE(Eventually([&] {
        TestClock::Advance(500);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return done.load();
    }));
    EXPECT_EQ(result.get(), -1);
}

} // namespace
