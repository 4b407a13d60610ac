// Parameters by id, round-tripped through the simulator's store.
#include "PemtrixFixture.h"

#include "SlotTable.h"

#include <cstring>

using namespace pemtrix_test;

TEST_F(CameraTest, EveryParameterIdRoundTripsThroughTheStore) {
    Login();
    for (const pemtrix::ParamInfo& p : pemtrix::AllParams()) {
        // Block sizes run from 40 to 62 bytes depending on the sub-code: 0xB00D is 45069, which
        // leaves 12 when divided by 23 and so gives 52 bytes.
        std::vector<uint8_t> block(40 + (p.subCode % 23));
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<uint8_t>(p.id * 31 + i);
        ASSERT_EQ(kv_net_setParam(handle, p.id, block.data(), static_cast<int32_t>(block.size())),
                  0)
            << std::hex << p.id;
        std::vector<uint8_t> stored;
        ASSERT_TRUE(sim.Param(p.subCode, &stored));
        EXPECT_EQ(stored, block) << std::hex << p.id;
        // The 0xEE filling makes sure that a match comes from the reply and not from old contents.
        std::vector<uint8_t> back(block.size(), 0xEE);
        if (p.readable) {
            ASSERT_EQ(kv_net_getParam(handle, p.id, back.data(), static_cast<int32_t>(back.size())),
                      0)
                << std::hex << p.id;
            EXPECT_EQ(back, block) << std::hex << p.id;
        } else {
            // An id that can't be read is refused before anything is sent, so the count of read
            // requests stays the same.
            const size_t before = sim.CountOf(0xA402);
            EXPECT_EQ(kv_net_getParam(handle, p.id, back.data(), static_cast<int32_t>(back.size())),
                      -1);
            EXPECT_EQ(sim.CountOf(0xA402), before);
        }
    }
    // Every request carried the id's low half as sub-code.
    for (const ipcsim::Request& r : sim.Requests())
        if (r.command == 0xA401 || r.command == 0xA402) {
            EXPECT_NE(pemtrix::ParamSlotBySubCode(r.subCode), -1) << std::hex << r.subCode;
        }
}

TEST_F(CameraTest, ReadCopiesTheCallersSizeAndZeroFillsBeyondTheBlock) {
    Login();
    sim.SetParam(0xB00D, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // The ninth byte is a guard behind the 8 bytes the call is told about.
    uint8_t eight[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0x77};
    ASSERT_EQ(kv_net_getParam(handle, 0xB00D, eight, 8), 0);
    EXPECT_EQ(eight[7], 8);
    EXPECT_EQ(eight[8], 0x77); // nothing past the caller's size
    uint8_t wide[20];
    std::memset(wide, 0xEE, sizeof wide);
    // The stored block has 12 bytes, so the call must overwrite the 0xEE in bytes 12 to 19 with
    // zeros.
    ASSERT_EQ(kv_net_getParam(handle, 0xB00D, wide, sizeof wide), 0);
    EXPECT_EQ(wide[11], 12);
    for (int i = 12; i < 20; ++i)
        EXPECT_EQ(wide[i], 0) << i;
}

// Only the low 16 bits fit the sub-code: 0xB0052 travels as 0x0052, while 0xB413 is sent
// unchanged.
TEST_F(CameraTest, FiveDigitIdsTravelAsTheirLowHalf) {
    Login();
    sim.SetParam(0x0052, {0x52, 0x52});
    uint8_t out[2] = {};
    ASSERT_EQ(kv_net_getParam(handle, 0xB0052, out, 2), 0);
    EXPECT_EQ(out[0], 0x52);
    EXPECT_EQ(sim.Requests().back().subCode, 0x0052);
    uint8_t block[4] = {1, 2, 3, 4};
    sim.ClearRequests();
    ASSERT_EQ(kv_net_setParam(handle, 0xB413, block, 4), 0);
    EXPECT_EQ(sim.CountOf(0xA401), 1u);
    EXPECT_EQ(sim.Requests().back().subCode, 0xB413);
}

TEST_F(CameraTest, UnknownIdsBadSizesAndRefusalsFail) {
    Login();
    uint8_t block[16] = {};
    sim.ClearRequests();
    // 0xB052 looks like the known 0xB0052 but is no id of its own.
    EXPECT_EQ(kv_net_getParam(handle, 0xB052, block, 16), -1);
    EXPECT_EQ(kv_net_setParam(handle, 0xB016, block, 16), -1);
    EXPECT_EQ(kv_net_getParam(handle, 0xB00D, block, -1), -1);
    EXPECT_EQ(kv_net_getParam(handle, 0xB00D, nullptr, 16), -1);
    // The size is one above the largest payload. The buffer has only 16 bytes, so the call must
    // refuse before reading from it.
    EXPECT_EQ(kv_net_setParam(handle, 0xB00D, block, 131073), -1);
    // All five calls above fail locally, without a message to the camera.
    EXPECT_EQ(sim.Requests().size(), 0u);
    // Unlike the login, parameter calls don't pass the camera's status on: 1 and 3 both become -1.
    sim.SetStatus(0xA402, 1);
    sim.SetStatus(0xA401, 3);
    EXPECT_EQ(kv_net_getParam(handle, 0xB00D, block, 8), -1);
    EXPECT_EQ(kv_net_setParam(handle, 0xB00D, block, 8), -1);
    EXPECT_EQ(kv_net_getParam(0, 0xB00D, block, 8), -1);
}
