/*
 * Pins the byte layout of the frame info and device info records. Known values go in one side,
 * single bytes or words are checked at fixed offsets, and the way back must restore the whole, so
 * an error made alike in both directions still shows.
 */
#include "halbrek/HalbrekTypes.h"

#include <gtest/gtest.h>

TEST(HalbrekTypes, FrameInfoIsFourteenLittleEndianWords) {
    _sorvane_frame_info info{7,    2, kFrameTypeVideo,       1000,       1, 704, 576, 42,
                             0x40, 0, 0x0000000100000002ull, 0xAABBCCDD, 5};
    uint8_t bytes[kSorvaneFrameInfoSize];
    halbrek::EncodeFrameInfo(info, bytes);
    EXPECT_EQ(halbrek::GetLe32(bytes + 0), 7u);
    EXPECT_EQ(halbrek::GetLe32(bytes + 12), 1000u);
    EXPECT_EQ(halbrek::GetLe32(bytes + 40), 2u); // time, low word first
    EXPECT_EQ(halbrek::GetLe32(bytes + 44), 1u);
    EXPECT_EQ(bytes[48], 0xDD);
    const _sorvane_frame_info back = halbrek::DecodeFrameInfo(bytes);
    EXPECT_EQ(std::memcmp(&back, &info, sizeof info), 0);
}

TEST(HalbrekTypes, DeviceInfoFieldsSitAtTheirWireOffsets) {
    uint8_t wire[kSorvaneDeviceInfoSize] = {};
    wire[0] = 16;
    wire[2] = 4;
    wire[19] = 0x33;
    // Low byte first: 0x10 at offset 28 and 0x01 at 29 must read as 0x110.
    wire[28] = 0x10;
    wire[29] = 0x01;
    std::memcpy(wire + 124, "DVR-16", 7);
    std::memcpy(wire + 224, "3.2 build", 10);
    const _sorvane_deviceinfo info = halbrek::DecodeDeviceInfo(wire);
    EXPECT_EQ(info.videoChannels, 16);
    EXPECT_EQ(info.alarmInputs, 4);
    EXPECT_EQ(info.modelCode, 0x33);
    EXPECT_EQ(info.stateChannels, 0x110);
    EXPECT_STREQ(info.productText, "DVR-16");
    EXPECT_STREQ(info.versionText, "3.2 build");
    uint8_t again[kSorvaneDeviceInfoSize];
    halbrek::EncodeDeviceInfo(info, again);
    // The array began as zeros, so the encoder must also write zeros to the bytes not set above.
    EXPECT_EQ(std::memcmp(again, wire, sizeof wire), 0);
}
