// Initialisation and clean-up of the library, versions and the last-error
// exports, through the public header only.
#include "ExportsTestUtil.h"

#include <gtest/gtest.h>

#include <thread>

using exports_test::LastCode;

TEST(Lifecycle, BeforeInitLastErrorIsNotInitialisedAndCleanupIsHarmless) {
    EXPECT_EQ(SORVANE_GetLastError(), uint32_t(SORVANE_ERR_NOT_INIT));
    EXPECT_EQ(SORVANE_GetSDKVersion(), 0u);
    EXPECT_EQ(LastCode(), 0); // no error 3 for the versions
    EXPECT_EQ(SORVANE_GetSDKBuildVersion(), 0u);
    EXPECT_EQ(LastCode(), 0);

    exports_test::MarkLastError();
    EXPECT_EQ(SORVANE_Cleanup(), 1);
    EXPECT_EQ(LastCode(), 0); // cleared, and no 3 without a library to clean up
}

TEST(Lifecycle, InitAndCleanupTwiceInOneProcess) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(SORVANE_Init(), 1);
        EXPECT_EQ(SORVANE_GetLastError(), 0u);
        EXPECT_EQ(SORVANE_GetSDKVersion(), 10000u);
        EXPECT_EQ(SORVANE_GetSDKBuildVersion(), 20110310u);
        EXPECT_EQ(SORVANE_GetLastError(), 0u);

        // The device table is empty again after the previous clean-up.
        EXPECT_EQ(SORVANE_Logout(1), 0);
        EXPECT_EQ(SORVANE_GetLastError(), uint32_t(SORVANE_ERR_UNKNOWN_HANDLE));
        EXPECT_EQ(SORVANE_GetDeviceStatus(1), 0);

        EXPECT_EQ(SORVANE_Cleanup(), 1);
        EXPECT_EQ(LastCode(), SORVANE_ERR_NOT_INIT);
        EXPECT_EQ(SORVANE_GetLastError(), uint32_t(SORVANE_ERR_NOT_INIT));

        // Every export that needs the library fails with 3 again.
        EXPECT_EQ(SORVANE_Login("127.0.0.1", 1, "admin", "secret", nullptr), -1);
        EXPECT_EQ(LastCode(), SORVANE_ERR_NOT_INIT);
        EXPECT_EQ(SORVANE_GetSDKVersion(), 0u);
    }
}

TEST(Lifecycle, SecondInitKeepsTheRunningLibrary) {
    ASSERT_EQ(SORVANE_Init(), 1);
    EXPECT_EQ(SORVANE_Init(), 1);
    EXPECT_EQ(SORVANE_GetLastError(), 0u);
    EXPECT_EQ(SORVANE_Cleanup(), 1);
    EXPECT_EQ(SORVANE_GetSDKVersion(), 0u); // one clean-up ends it
}

TEST(Lifecycle, LastErrorIsPerThread) {
    exports_test::InitialisedLibrary library;
    ASSERT_TRUE(library.ok);
    EXPECT_EQ(SORVANE_Logout(777), 0);
    ASSERT_EQ(SORVANE_GetLastError(), uint32_t(SORVANE_ERR_UNKNOWN_HANDLE));

    uint32_t otherFresh = 99, otherAfter = 99;
    std::thread other([&] {
        otherFresh = SORVANE_GetLastError(); // never touched on this thread
        exports_test::MarkLastError();
        otherAfter = SORVANE_GetLastError();
    });
    other.join();
    EXPECT_EQ(otherFresh, 0u);
    EXPECT_EQ(otherAfter, uint32_t(exports_test::kMarker));
    EXPECT_EQ(SORVANE_GetLastError(), uint32_t(SORVANE_ERR_UNKNOWN_HANDLE));
}

TEST(Lifecycle, ErrorMessageIsAlwaysNullAndWritesTheCodeOnly) {
    exports_test::MarkLastError();
    EXPECT_EQ(SORVANE_GetErrorMsg(nullptr), nullptr);
    int32_t code = 0;
    EXPECT_EQ(SORVANE_GetErrorMsg(&code), nullptr);
    EXPECT_EQ(code, exports_test::kMarker);
}

TEST(Lifecycle, AudioCodecsWorkWithoutInit) {
    uint8_t alaw[18] = {6, 0, 1, 0, 0x40, 0x1F}; // tag 6, one channel, 8000 Hz
    const int32_t decoder = SORVANE_InitAudioDecoder(alaw, 0);
    EXPECT_GT(decoder, 0);
    EXPECT_EQ(LastCode(), 0);
    SORVANE_ReleaseAudioDecoder(decoder);
    uint8_t in[4] = {}, out[4] = {};
    int32_t outLength = sizeof(out);
    EXPECT_EQ(SORVANE_DecodeAudioFrame(decoder, in, 4, out, &outLength), 0);
    EXPECT_EQ(LastCode(), SORVANE_ERR_UNKNOWN_HANDLE);
}
