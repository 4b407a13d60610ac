// The wrappers' fixed answers when the node names no logged-in device (no
// tree, unknown id, a region, a device without session), the PTZ code
// translation for DVR objects, and the address resolution of the logins.
#include "SessionFixture.h"
#include "orvo/engine/DeviceAddress.h"

#include <functional>
#include <string>

using namespace sessions_test;

namespace {

// One wrapper and the value it must return when it finds no logged-in device. The function object
// hides the differing argument lists behind a manager and a node id, so one loop can run every
// row.
struct NoSessionCase {
    const char* name;
    int32_t expected;
    std::function<int32_t(CDeviceTreeManager&, uint32_t)> call;
};

std::vector<NoSessionCase> Cases() {
    // These buffers are static because the lambdas run after Cases has returned. Static locals
    // also need no capture, so the lambdas can keep empty capture lists.
    static char text[64];
    static uint8_t bytes[64];
    // Five values, one for each output pointer from v to v + 4 in the video effect getters.
    static uint32_t v[5];
    static _sorvane_rec_file files[1];
    static _zr_cruise_point_info points[1];
    static int32_t channels[1] = {0};
    using M = CDeviceTreeManager;
    // The value for "no logged-in device" depends on the wrapper: 0, -1, -2 for two of the
    // configuration calls and -3 for PTZControl. A 0 can also be a normal answer: GetDeviceType
    // gives 0 for a logged-in DVR too, so callers can't use it as a test for a session.
    return {
        {"RebootDVR", 0, [](M& m, uint32_t id) { return m.RebootDVR(id); }},
        {"GetDeviceInfoFromDevice", 0,
         [](M& m, uint32_t id) {
             _sorvane_deviceinfo info{};
             return m.GetDeviceInfoFromDevice(id, &info);
         }},
        {"GetDeviceStatus", 0, [](M& m, uint32_t id) { return m.GetDeviceStatus(id); }},
        {"GetDownLoadStatus", 0, [](M& m, uint32_t id) { return m.GetDownLoadStatus(id); }},
        {"FindDVRLog", 0, [](M& m, uint32_t id) { return m.FindDVRLog(id, text, text); }},
        {"HardDiskFormatStatus", 0,
         [](M& m, uint32_t id) { return m.HardDiskFormatStatus(id, text); }},
        {"HardDiskFormat", 0, [](M& m, uint32_t id) { return m.HardDiskFormat(id, text); }},
        {"GetHardDiskInfo", 0, [](M& m, uint32_t id) { return m.GetHardDiskInfo(id, text); }},
        {"GetDeviceType", 0, [](M& m, uint32_t id) { return m.GetDeviceType(id); }},
        {"EnterDVRConfig", -2, [](M& m, uint32_t id) { return m.EnterDVRConfig(id); }},
        {"GetDVRConfig", -2,
         [](M& m, uint32_t id) { return m.GetDVRConfig(id, 1, 0, bytes, sizeof bytes, 1); }},
        {"SetDVRConfig", 0,
         [](M& m, uint32_t id) { return m.SetDVRConfig(id, 1, 0, bytes, sizeof bytes); }},
        {"ExitDVRConfig", 0, [](M& m, uint32_t id) { return m.ExitDVRConfig(id); }},
        {"SyncTime", -1, [](M& m, uint32_t id) { return m.SyncTime(id, bytes, 8); }},
        {"ChangTime", -1, [](M& m, uint32_t id) { return m.ChangTime(id, 1); }},
        {"ModifyPassword", -1,
         [](M& m, uint32_t id) { return m.ModifyPassword(id, 1, 0, bytes, 8); }},
        {"PTZSetCruise", 0, [](M& m, uint32_t id) { return m.PTZSetCruise(id, 0, 1, points, 1); }},
        {"PTZControl", -3, [](M& m, uint32_t id) { return m.PTZControl(id, 0, 0xC001, 0, 5); }},
        {"LockFile", 0, [](M& m, uint32_t id) { return m.LockFile(id, files, 1); }},
        {"UnlockFile", 0, [](M& m, uint32_t id) { return m.UnlockFile(id, files, 1); }},
        {"DeleteRecFile", 0, [](M& m, uint32_t id) { return m.DeleteRecFile(id, files, 1); }},
        {"StopGetFile", 0, [](M& m, uint32_t id) { return m.StopGetFile(id, 7); }},
        {"GetDownloadPos", 0, [](M& m, uint32_t id) { return m.GetDownloadPos(id, 7); }},
        {"StopPlayBack", 0, [](M& m, uint32_t id) { return m.StopPlayBack(id, 7); }},
        {"StartLiveRecord", -1,
         [](M& m, uint32_t id) { return m.StartLiveRecord(id, 0, 0, 0, 60, "/tmp/x", "y"); }},
        {"StopLiveRecord", 0, [](M& m, uint32_t id) { return m.StopLiveRecord(id, 0); }},
        {"GetVideoEffect", -1,
         [](M& m, uint32_t id) { return m.GetVideoEffect(id, 0, v, v + 1, v + 2, v + 3, v + 4); }},
        {"GetDefaultVideoEffect", -1,
         [](M& m, uint32_t id) {
             return m.GetDefaultVideoEffect(id, v, v + 1, v + 2, v + 3, v + 4);
         }},
        {"SetVideoEffect", -1,
         [](M& m, uint32_t id) { return m.SetVideoEffect(id, 0, 1, 2, 3, 4, 5); }},
        {"SaveVideoEffect", -1,
         [](M& m, uint32_t id) { return m.SaveVideoEffect(id, 0, 1, 2, 3, 4, 5); }},
        {"GetConfigFile", 0, [](M& m, uint32_t id) { return m.GetConfigFile(id, "/tmp/x"); }},
        {"SetConfigFile", 0, [](M& m, uint32_t id) { return m.SetConfigFile(id, "/tmp/x"); }},
        {"StartVoiceCom", -1,
         [](M& m, uint32_t id) { return m.StartVoiceCom(id, nullptr, nullptr); }},
        {"StopVoiceCom", 0, [](M& m, uint32_t id) { return m.StopVoiceCom(id); }},
        {"VoiceComSendData", -1,
         [](M& m, uint32_t id) { return m.VoiceComSendData(id, bytes, 8); }},
        {"InitAudioEncoder", -1,
         [](M& m, uint32_t id) { return m.InitAudioEncoder(id, nullptr, 0); }},
        {"EncodeAudioFrame", 0,
         [](M& m, uint32_t id) {
             int32_t n = 0;
             return m.EncodeAudioFrame(id, 1, bytes, 8, bytes, &n);
         }},
        {"FindRecDate", 0,
         [](M& m, uint32_t id) {
             // A fresh list for each call. Only the return value is compared, so the test says
             // nothing about what a failed search leaves in the list.
             std::vector<_zr_date_> l;
             return m.FindRecDate(id, &l);
         }},
        {"FindTime", 0,
         [](M& m, uint32_t id) {
             std::vector<RecTimeEntry> l;
             return m.FindTime(id, 0, 0, 100, &l);
         }},
        {"FindEvent", 0,
         [](M& m, uint32_t id) {
             std::vector<RecEventEntry> l;
             return m.FindEvent(id, 0, 127, 0, 100, &l);
         }},
        {"FindFile", 0,
         [](M& m, uint32_t id) {
             std::vector<RecFileEntry> l;
             return m.FindFile(id, 0, 0, 100, &l);
         }},
        {"GetFileByTime", -1,
         [](M& m, uint32_t id) { return m.GetFileByTime(id, 0, 0, 100, "/tmp/x"); }},
        {"PlayBackByTime", -1,
         [](M& m, uint32_t id) { return m.PlayBackByTime(id, channels, 1, 0, 100); }},
        {"SetSystemTime", 0,
         [](M& m, uint32_t id) {
             return m.SetSystemTime(id, kv_time_info_t{2026, 1, 1, 0, 0, 0});
         }},
        {"GetSystemTime", 0,
         [](M& m, uint32_t id) {
             kv_time_info_t t{};
             return m.GetSystemTime(id, &t);
         }},
        {"GetLoginId", -1, [](M& m, uint32_t id) { return m.GetLoginId(id); }},
        {"GetDeviceHandle", 0, [](M& m, uint32_t id) { return int32_t(m.GetDeviceHandle(id)); }},
    };
}

TEST_F(SessionTest, WrappersAnswerTheirFixedValueWithoutALoggedInDevice) {
    const uint32_t device = Device("dvr", "127.0.0.1", 8000);
    ASSERT_NE(device, 0u);
    // LoadTree is not called on this manager, so it has no tree. The id passed to it below exists
    // in m, which shows that each manager answers from its own tree.
    CDeviceTreeManager unloaded(dir.path() / "other.bin");
    for (const NoSessionCase& c : Cases()) {
        // A new tree hands out ids from 1000001 upwards, so 424242 can't belong to a node here.
        EXPECT_EQ(c.call(*m, 424242), c.expected) << c.name << ": unknown id";
        EXPECT_EQ(c.call(*m, region), c.expected) << c.name << ": a region";
        EXPECT_EQ(c.call(*m, device), c.expected) << c.name << ": no session";
        EXPECT_EQ(c.call(unloaded, device), c.expected) << c.name << ": no tree";
    }
    // StopLivePlay tells "no device" from "no session".
    EXPECT_EQ(m->StopLivePlay(424242, 3), -1);
    // A region counts as "no device" and gives -1 like the unknown id. The device without a
    // session gives 0 instead.
    EXPECT_EQ(m->StopLivePlay(region, 3), -1);
    EXPECT_EQ(m->StopLivePlay(device, 3), 0);
    // Live play by channel id: a free entry, an unknown id, a device not logged in.
    ChannelRecord channel{};
    // The device was added with one channel, so it took entry 0 of the channel table and entry 1
    // is still free.
    ASSERT_EQ(m->GetChannel(0, &channel), 1);
    EXPECT_EQ(channel.deviceId, device);
    // Channel 0 has an owner without a session, 1 is a free entry and 99999 lies past the 4096
    // entries. The caller gets -1 for all three and can't tell them apart.
    EXPECT_EQ(m->LivePlay(0, 0, nullptr, nullptr), -1);
    EXPECT_EQ(m->LivePlay(1, 0, nullptr, nullptr), -1);
    EXPECT_EQ(m->LivePlay(99999, 0, nullptr, nullptr), -1);
    // The audio decoder calls need a device handle, never a tree look-up.
    int32_t n = 0;
    uint8_t b[8] = {};
    // Handle 0 is what GetDeviceHandle returns for a device without a session, so passing that
    // answer straight on must end in a refusal.
    EXPECT_EQ(m->InitAudioDecoder(0, nullptr, 0), -1);
    EXPECT_EQ(m->DecodeAudioFrame(0, 1, b, 8, b, &n), -1);
    // No result is checked here; the call only has to return when given handle 0.
    m->ReleaseAudioDecoder(0, 1);
    // The type field comes from the node and needs no session. It is 0 because the fixture's
    // Device passes kind 0 by default.
    EXPECT_EQ(m->GetDeviceTypeField(device), 0u);
    EXPECT_EQ(m->FindDeviceByHandle(1), 0u);
}

TEST(PtzCodes, DirectionCodesAreTranslatedForDvrObjectsOnly) {
    // Indexed by code minus 0xC001: 0xC001 becomes 3, 0xC003 (index 2) becomes 4, and each odd
    // index gives 0. The range ends at 0xC010, which is why 0xC011 passes unchanged further down.
    const uint32_t low[16] = {3, 0, 4, 0, 1, 0, 2, 0, 5, 0, 7, 0, 6, 0, 8, 0};
    // Indexed by code minus 0xC014: 0xC014 becomes 12, 0xC016 becomes 11, and 0xC01F, the last
    // code of the range, becomes 0.
    const uint32_t high[12] = {12, 0, 11, 0, 10, 0, 9, 0, 14, 0, 13, 0};
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(CDeviceTreeManager::PtzSentCode(0xC001 + i, 0), low[i]) << std::hex << 0xC001 + i;
        // The second argument is the kind of the device object. Kind 1, a camera, gets the code as
        // it came, even inside a translated range.
        EXPECT_EQ(CDeviceTreeManager::PtzSentCode(0xC001 + i, 1), 0xC001 + i);
    }
    for (uint32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(CDeviceTreeManager::PtzSentCode(0xC014 + i, 0), high[i])
            << std::hex << 0xC014 + i;
        EXPECT_EQ(CDeviceTreeManager::PtzSentCode(0xC014 + i, 1), 0xC014 + i);
    }
    // Codes outside the two ranges are not translated.
    for (uint32_t code : {0xC000u, 0xC011u, 0xC013u, 0xC020u, 15u})
        EXPECT_EQ(CDeviceTreeManager::PtzSentCode(code, 0), code);
}

TEST(DeviceAddress, DottedTextHostNamesAndRefusals) {
    std::string out;
    ASSERT_TRUE(ResolveDeviceAddress("127.0.0.1", &out));
    EXPECT_EQ(out, "127.0.0.1");
    ASSERT_TRUE(ResolveDeviceAddress("localhost", &out));
    // A search from the end limited to position 0 can match only at the start, so this is a prefix
    // test. The rest is left open because a host may map localhost to another 127.x.x.x address;
    // an IPv6 answer such as ::1 would fail.
    EXPECT_EQ(out.rfind("127.", 0), 0u) << out;
    EXPECT_FALSE(ResolveDeviceAddress("0.0.0.0", &out));
    EXPECT_FALSE(ResolveDeviceAddress("", &out));
}

} // namespace
