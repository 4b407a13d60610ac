// The DVR adapter through the public header, against a recording fake of the
// DVR library's exports: what each export calls and what it answers.
#include "FakeHalbrek.h"

#include <gtest/gtest.h>

using namespace fake_halbrek;

namespace {

// Checks how each export called on a DVR handle reaches the DVR library and what comes back. SetUp
// clears the fake, creates a handle and logs in, so the tests start with a stored login of
// 0x10001. A test then sets an answer in g_results where the default will not do, calls the
// export, and reads the recorded call through Last or Count. Last shows only the newest call, so
// it has to be read before the next export runs.
class DvrTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake's record and answers are shared by the whole process, so a login answer of -1
        // left by an earlier test would make the login below fail.
        Reset();
        device = SORVANE::SORVANE_CreateDeviceHandle(kSorvaneKindDvr);
        ASSERT_GT(device, 0);
        login = SORVANE::SORVANE_Login(device, "127.0.0.1", 5000, "admin", "pw", &info);
        // 0x10001 is the fake's default login answer. A fatal failure in SetUp makes gtest skip
        // the test body.
        ASSERT_EQ(login, 0x10001);
    }
    // This also runs after a failed SetUp, when device can still be 0; destroying handle 0 is
    // accepted.
    void TearDown() override { SORVANE::SORVANE_DestoryDeviceHandle(device); }
    // Compares the name and the complete argument list of the newest call. Arguments are stored as
    // 64-bit integers and a null pointer as 0, so a list can only be written out in full when its
    // pointers are null or absent.
    void ExpectLast(const std::string& name, std::vector<int64_t> args) {
        const Call c = Last();
        EXPECT_EQ(c.name, name);
        EXPECT_EQ(c.args, args) << name;
    }
    int32_t device = 0;
    int32_t login = 0;
    _sorvane_deviceinfo info{};
};

} // namespace

TEST(DvrLibrary, InitAnswersTheDvrLibrarysResult) {
    // This test does not use the fixture, so it has to clear the shared record and answers itself.
    Reset();
    // Trying 0 and then 1 shows that Init hands on the library's answer and not a constant. The
    // connect time below does the same with 5.
    g_results["SORVANE_Init"] = 0;
    EXPECT_EQ(SORVANE::SORVANE_Init(), 0);
    g_results["SORVANE_Init"] = 1;
    EXPECT_EQ(SORVANE::SORVANE_Init(), 1);
    EXPECT_EQ(SORVANE::SORVANE_Cleanup(), 1);
    g_results["SORVANE_SetConnectTime"] = 5;
    EXPECT_EQ(SORVANE::SORVANE_SetConnectTime(5000, 3), 5);
    EXPECT_EQ(Last().args, (std::vector<int64_t>{5000, 3}));
    EXPECT_EQ(SORVANE::SORVANE_SetReconnect(15000, 1), 1);
}

TEST_F(DvrTest, RefusedLoginReturnsTheStoredFailure) {
    // Both failure values, -1 and 0, reach the caller unchanged, so a DVR login has failed when
    // the result is zero or below.
    g_results["SORVANE_Login"] = -1;
    EXPECT_EQ(SORVANE::SORVANE_Login(device, "127.0.0.1", 5000, "admin", "bad", &info), -1);
    g_results["SORVANE_Login"] = 0;
    EXPECT_EQ(SORVANE::SORVANE_Login(device, "127.0.0.1", 5000, "admin", "bad", &info), 0);
}

TEST_F(DvrTest, StoredLoginAndLiveHandleAreUsed) {
    // 999 is a wrong id on purpose. The recorded argument is the login kept by the adapter, so the
    // caller's id has no effect on a DVR handle.
    EXPECT_EQ(SORVANE::SORVANE_Logout(device, 999), 0);
    ExpectLast("SORVANE_Logout", {login});
    EXPECT_EQ(SORVANE::SORVANE_GetDeviceStatus(device, 999), 1);
    ExpectLast("SORVANE_GetDeviceStatus", {login});
    _sorvane_clientinfo client{3, 1, 0};
    EXPECT_EQ(SORVANE::SORVANE_LivePlay(device, 999, &client, nullptr, nullptr), 0x20001);
    // Only the first argument is compared, because the remaining ones are addresses or null
    // pointers.
    EXPECT_EQ(Last().args[0], login);
    EXPECT_EQ(SORVANE::SORVANE_StopLivePlay(device, 0x20001), 1);
    ExpectLast("SORVANE_StopLivePlay", {0x20001});
}

TEST_F(DvrTest, PassThroughsAndTheirArguments) {
    EXPECT_EQ(SORVANE::SORVANE_StopLiveRecord(device, 11, 22, 33), 1);
    ExpectLast("SORVANE_StopLiveRecord", {11, 22, 33}); // in the caller's order
    EXPECT_EQ(SORVANE::SORVANE_PTZPreset_Other(device, login, 2, 16, 5), 1);
    ExpectLast("SORVANE_PTZPreset_Other", {login, 2, 16, 5});
    EXPECT_EQ(SORVANE::SORVANE_PTZControl_Other(device, login, 1, 3, 4), 1);
    ExpectLast("SORVANE_PTZControl_Other", {login, 1, 3, 4});
    // The fake answers 0 here by default, and that 0 must come back without being turned into a
    // success.
    EXPECT_EQ(SORVANE::SORVANE_EnterDVRConfig(device, login), 0);
    ExpectLast("SORVANE_EnterDVRConfig", {login});
    uint32_t returned = 0;
    char buffer[16];
    EXPECT_EQ(SORVANE::SORVANE_GetDVRConfig(device, login, 0x301, 2, buffer, 16, &returned, 1), 1);
    // The indexes follow the order in which the fake records: 1 is the config id, 2 the channel
    // and 6 the last flag. Positions 3 and 5 hold addresses and are left out.
    EXPECT_EQ(Last().args[1], 0x301);
    EXPECT_EQ(Last().args[2], 2);
    EXPECT_EQ(Last().args[6], 1);
    g_results["SORVANE_SetDVRMessageCallBack"] = 0;
    EXPECT_EQ(SORVANE::SORVANE_SetDVRMessageCallBack(device, nullptr, nullptr), 0);
    g_results["SORVANE_SetDVRMessageCallBack"] = 1;
    EXPECT_EQ(SORVANE::SORVANE_SetDVRMessageCallBack(device, nullptr, nullptr), 1);
    EXPECT_EQ(SORVANE::SORVANE_SetupAlarmChan(device, login), 0x70001);
    EXPECT_EQ(SORVANE::SORVANE_FindFile(device, login, 1, nullptr, nullptr), 0x60001);
    EXPECT_EQ(SORVANE::SORVANE_FindNextFile(device, 0x60001, nullptr), 85);
    EXPECT_EQ(SORVANE::SORVANE_PlayBackControl(device, 0x40001, 1, 2, nullptr), 1);
    // The final 0 is the null output pointer as the fake records it.
    ExpectLast("SORVANE_PlayBackControl", {0x40001, 1, 2, 0});
    EXPECT_EQ(SORVANE::SORVANE_GetDownloadPos(device, 0x50001), 42);
    EXPECT_EQ(SORVANE::SORVANE_ChangTime(device, login, 1400000000ull), 1);
    ExpectLast("SORVANE_ChangTime", {login, 1400000000});
}

TEST_F(DvrTest, PictureValuesTakeFourAndLeaveTheFifth) {
    // The fake writes 1 to 4 through the four pointers it receives. The 77 is a marker: it
    // survives only if nobody writes to the fifth value.
    uint32_t v[5] = {0, 0, 0, 0, 77};
    EXPECT_EQ(SORVANE::SORVANE_GetVideoEffect(device, login, 1, &v[0], &v[1], &v[2], &v[3], &v[4]),
              1);
    EXPECT_EQ(v[3], 4u);
    EXPECT_EQ(v[4], 77u);
    EXPECT_EQ(SORVANE::SORVANE_SetVideoEffect(device, login, 1, 10, 20, 30, 40, 50), 1);
    // The fifth value, 50, is missing from the recorded call, since the library's function takes
    // four.
    ExpectLast("SORVANE_SetVideoEffect", {login, 1, 10, 20, 30, 40});
}

TEST_F(DvrTest, SlotsAnsweredByTheAdapter) {
    // The count before the calls is the baseline that shows whether a decode was passed on.
    const size_t calls = Count("SORVANE_DecodeAudioFrame");
    uint8_t in[3] = {0xD5, 0x55, 0x2A}, out[6] = {};
    int32_t n = sizeof out;
    // Decoder 2 is handled inside the adapter: three input bytes become six, two for each, and the
    // library's count stays the same. Null input is refused with 0, also without a library call.
    EXPECT_EQ(SORVANE::SORVANE_DecodeAudioFrame(device, 2, in, 3, out, &n), 1);
    EXPECT_EQ(n, 6);
    EXPECT_EQ(SORVANE::SORVANE_DecodeAudioFrame(device, 2, nullptr, 3, out, &n), 0);
    EXPECT_EQ(Count("SORVANE_DecodeAudioFrame"), calls);
    // Another decoder number, here 5, goes through to the library and raises the count by one.
    EXPECT_EQ(SORVANE::SORVANE_DecodeAudioFrame(device, 5, in, 3, out, &n), 1);
    EXPECT_EQ(Count("SORVANE_DecodeAudioFrame"), calls + 1);
    // Releasing decoder 2 must stay in the adapter too, as the library never created it.
    SORVANE::SORVANE_ReleaseAudioDecoder(device, 2);
    EXPECT_EQ(Count("SORVANE_ReleaseAudioDecoder"), 0u);

    // The fake exports no functions under the names used from here on, so the adapter has to form
    // these answers itself.
    EXPECT_EQ(SORVANE::SORVANE_Get_Device_Type(device), 0);
    EXPECT_EQ(SORVANE::SORVANE_ShutDownDVR(device, login), 0); // no remote shut-down
    EXPECT_EQ(SORVANE::SORVANE_GetHardDiskInfo(device, login, nullptr), 0);
    EXPECT_EQ(SORVANE::SORVANE_FindDVRLog(device, login, nullptr, nullptr), 0);
    EXPECT_EQ(SORVANE::SORVANE_OpenSound(device, 0), 1);
    EXPECT_EQ(SORVANE::SORVANE_CloseSound(device, 0), 1);
    EXPECT_EQ(SORVANE::SORVANE_GetDownLoadStatus(device), 1);
    EXPECT_EQ(SORVANE::SORVANE_GetConnectCount(device, login), 1);
}
