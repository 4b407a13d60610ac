// The shared library's DECODE_ exports in the program's calling order.
#include <gtest/gtest.h>

#include <future>

#include "DecodeTestSupport.h"
#include "H264TestStreams.h"
#include "brenlow/Brenlow.h"

namespace {

using brenlow_test::Collector;
using brenlow_test::Frame;

TEST(BrenlowExports, ProgramCallingOrder) {
    // With 12 frames and a gop of 12, the only key frame is unit 0, so feeding has to restart
    // there.
    const auto& s = brenlow_test::GetStream(352, 288, 12, 12);
    Collector collector;
    EXPECT_EQ(DECODE_Initial(), 1);
    // Initialising alone does not accept frames; DECODE_Start() has to come first.
    EXPECT_EQ(DECODE_DecodeOneFrame(1, 0, 1, Frame(s.units[0].data, true, 352, 288, 0)),
              DECODE_NOT_RUNNING);
    EXPECT_EQ(DECODE_SetDecDataCallback(&Collector::Callback, &collector), 1);
    EXPECT_EQ(DECODE_SetSnapDataCallback(nullptr, nullptr), 1);
    EXPECT_EQ(DECODE_Start(), 1);
    EXPECT_EQ(DECODE_Start(1, 0, 1), 1);
    EXPECT_EQ(DECODE_Start(1, 0, 1), 1); // present already
    EXPECT_EQ(DECODE_SetVideoFormat(1, 0, 1, brenlow_test::H264Format(352, 288)), 1);
    BITMAPINFOHEADER out{};
    EXPECT_EQ(DECODE_GetDecVideoFormat(1, 0, 1, &out), 1);
    EXPECT_EQ(out.biSizeImage, 352u * 288u * 2u);

    // A row is 352 * 3 = 1056 bytes, already a multiple of 4, so the size needs no row padding.
    std::vector<uint8_t> bmp(54 + 352 * 288 * 3);
    uint32_t size = 0;
    // The capture blocks until a picture serves it, so it runs on its own thread while this one
    // keeps feeding.
    auto capture = std::async(std::launch::async, [&] {
        return DECODE_CapturePictureJPEG(size, 1, 0, bmp.data(), static_cast<uint32_t>(bmp.size()));
    });
    // Hand the stream in, again from its key frame if need be, until the
    // capture has been served.
    size_t fed = 0;
    for (int round = 0; round < 20; ++round) {
        for (size_t i = 0; i < s.units.size(); ++i) {
            const auto& unit = s.units[i];
            EXPECT_EQ(brenlow_test::SubmitWithRetry([&] {
                          return DECODE_DecodeOneFrame(1, 0, 1,
                                                       Frame(unit.data, unit.key, 352, 288, i));
                      }),
                      DECODE_FRAME_QUEUED);
            // Pictures are not taken until the loop ends, so the collector's total keeps growing
            // across rounds and fed must too.
            collector.WaitForCount(++fed);
        }
        if (capture.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready)
            break;
    }
    // get() also waits for the capture thread to finish, so size and bmp can be read afterwards
    // without a race.
    EXPECT_EQ(capture.get(), 1);
    EXPECT_EQ(size, bmp.size());
    EXPECT_EQ(bmp[0], 'B');
    const auto pictures = collector.Take();
    ASSERT_GE(pictures.size(), 1u);
    EXPECT_TRUE(pictures[0].bytes == brenlow_test::ReferenceYuy2(s, 0, 352, 288));

    DECODE_Stop(1, 0, 1);
    // Stopping the one stream makes its format call fail, while frames are refused as not running
    // after the general stop below.
    EXPECT_EQ(DECODE_SetVideoFormat(1, 0, 1, brenlow_test::H264Format(352, 288)), 0);
    DECODE_Stop();
    EXPECT_EQ(DECODE_DecodeOneFrame(1, 0, 1, Frame(s.units[0].data, true, 352, 288, 0)),
              DECODE_NOT_RUNNING);
    DECODE_Quit();
}

} // namespace
