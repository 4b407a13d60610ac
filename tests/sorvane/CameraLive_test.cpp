// Device handles, camera login and live frames through the public header.
#include "CIPCSorvane.h"
#include "CameraFixture.h"

#include <cstring>

using namespace sorvane_test;

// Takes a camera handle through the public exports: handle creation and the answers for bad
// handles, login and logout, live frames, and recovery after dropped frames. The CameraTest cases
// share the fixture's sim, device and login; a test prepares the simulator first, then logs in,
// then starts live play, and one that ends or replaces the session writes login back so the field
// names the session in force. Received frames are gathered in a FrameCollector and compared with
// what the simulator was given. The last test needs no device: it calls the playback callbacks of
// CIPCSorvane directly, with the object as user pointer.
TEST(SorvaneHandles, KindsAndUnknownHandles) {
    const int32_t camera = SORVANE::SORVANE_CreateDeviceHandle(1);
    ASSERT_GT(camera, 0);
    EXPECT_EQ(SORVANE::SORVANE_Get_Device_Type(camera), 1);
    // Kind 1 is the one that reports type 1. The other values tried, among them the out-of-range
    // 77 and -1, still yield a positive handle, and that handle reports type 0.
    for (int32_t kind : {0, 2, 3, 77, -1}) {
        const int32_t dvr = SORVANE::SORVANE_CreateDeviceHandle(kind);
        ASSERT_GT(dvr, 0);
        EXPECT_EQ(SORVANE::SORVANE_Get_Device_Type(dvr), 0) << kind;
        EXPECT_EQ(SORVANE::SORVANE_DestoryDeviceHandle(dvr), 1);
    }
    // Destroying handle 0 answers 1, just as destroying a real handle does, so the result does not
    // tell a caller whether anything was there to destroy.
    EXPECT_EQ(SORVANE::SORVANE_DestoryDeviceHandle(0), 1);
    // The camera goes before the loop below, which uses its old number again as an example of a
    // stale handle.
    EXPECT_EQ(SORVANE::SORVANE_DestoryDeviceHandle(camera), 1);
    // A destroyed, zero or forged handle gives each export's null result.
    for (int32_t bad : {0, camera, 12345, -1, camera + 0x10000}) {
        // camera + 0x10000 has the same low 16 bits as the destroyed handle and differs above
        // them. The null result depends on the export: -1 for counts, channels and decoding, 0 for
        // state, login and type.
        EXPECT_EQ(SORVANE::SORVANE_GetConnectCount(bad, 1), -1);
        EXPECT_EQ(SORVANE::SORVANE_GetDeviceStatus(bad, 1), 0);
        EXPECT_EQ(SORVANE::SORVANE_Login(bad, "127.0.0.1", 1, "a", "b", nullptr), 0);
        EXPECT_EQ(SORVANE::SORVANE_SetupAlarmChan(bad, 1), -1);
        EXPECT_EQ(SORVANE::SORVANE_StartVoiceCom(bad, 1, 0, nullptr, nullptr), -1);
        // Here -1 stands for a bad handle; on a live DVR handle a null input gives 0 instead, as
        // the adapter tests show.
        EXPECT_EQ(SORVANE::SORVANE_DecodeAudioFrame(bad, 2, nullptr, 0, nullptr, nullptr), -1);
        EXPECT_EQ(SORVANE::SORVANE_GetDownLoadStatus(bad), -1);
        EXPECT_EQ(SORVANE::SORVANE_Get_Device_Type(bad), 0);
    }
    // These exports take no device handle and give a fixed 0 here, whatever the arguments hold.
    EXPECT_EQ(SORVANE::SORVANE_Login_Decoder("a", "b", "1.2.3.4", 1, nullptr), 0);
    EXPECT_EQ(SORVANE::SORVANE_Switch_Decode(1, nullptr), 0);
    // The failed calls above leave no error code behind.
    EXPECT_EQ(SORVANE::SORVANE_GetLastError(), 0u);
    EXPECT_EQ(SORVANE::SORVANE_SetIPCBufferTime(500), 0);
    // The buffer time is not tied to a handle, so the test ends by setting 300 and does not leave
    // 500 behind for the tests that follow.
    SORVANE::SORVANE_SetIPCBufferTime(300);
}

TEST_F(CameraTest, WrongPasswordGivesLoginIdZero) {
    // The simulator gets its account before the login, so only the password differs: "right"
    // there, "wrong" in the call.
    sim.SetAccount("admin", "right");
    EXPECT_EQ(SORVANE::SORVANE_Login(device, "127.0.0.1", sim.Port(), "admin", "wrong", nullptr),
              0);
    // After the refusal the device has no session, so its status is 0 as well.
    EXPECT_EQ(SORVANE::SORVANE_GetDeviceStatus(device, 0), 0);
}

TEST_F(CameraTest, LogoutRightAfterLoginEndsTheHeartbeat) {
    Login();
    EXPECT_EQ(SORVANE::SORVANE_Logout(device, login), 1);
    // Logout gets the id as a plain value and cannot clear the fixture's copy, so that is done by
    // hand.
    login = 0;
    EXPECT_EQ(SORVANE::SORVANE_GetDeviceStatus(device, 0), 0);
}

TEST_F(CameraTest, LiveFramesArriveAsDvrFramesWithFormatFrames) {
    const auto simFrames = SimFrames(6, true);
    sim.SetFrames(simFrames);
    Login();
    FrameCollector frames;
    const int32_t live = LiveAndWait(frames, simFrames.size());
    _sorvane_clientinfo client{0, 0, 0};
    // A second LivePlay on the same device while the first still runs answers -2.
    EXPECT_EQ(SORVANE::SORVANE_LivePlay(device, login, &client, &FrameCollector::OnFrame, &frames),
              -2);
    const auto got = frames.Frames();
    // The counts match one to one because the format frame carries the first picture instead of
    // coming as an extra frame before it.
    ASSERT_EQ(got.size(), simFrames.size());
    // The first picture comes inside the format frame, behind the bitmap header.
    EXPECT_EQ(got[0].handle, login);
    EXPECT_EQ(got[0].info.frameType, kFrameTypeVideoFormat);
    EXPECT_EQ(got[0].info.flags, kFrameFlagSubStream);
    // The bitmap header takes 40 bytes, with the width at offset 4, the height at 8 and the
    // compression code at 16. Read as little-endian bytes, 0x34363248 spells H264.
    ASSERT_EQ(got[0].data.size(), 40 + simFrames[0].data.size());
    EXPECT_EQ(halbrek::GetLe32(got[0].data.data() + 4), 352u);
    EXPECT_EQ(halbrek::GetLe32(got[0].data.data() + 8), 288u);
    EXPECT_EQ(halbrek::GetLe32(got[0].data.data() + 16), 0x34363248u);
    EXPECT_EQ(
        std::memcmp(got[0].data.data() + 40, simFrames[0].data.data(), simFrames[0].data.size()),
        0);
    bool audioFormatSeen = false;
    for (size_t i = 1; i < got.size(); ++i) {
        const auto& f = got[i];
        // The camera's frame header counts whole seconds, so the microsecond time is always a
        // multiple of 1000000. The lower bound of 1000000000 microseconds is 1000 seconds.
        EXPECT_EQ(f.info.timeUs % 1000000, 0u);
        EXPECT_GE(f.info.timeUs, 1000000000ull);
        if (simFrames[i].type == 3) {
            // The first audio frame arrives as an audio format frame and each later one as plain
            // audio; the flag tracks which of the two is due.
            EXPECT_EQ(f.info.frameType, audioFormatSeen ? kFrameTypeAudio : kFrameTypeAudioFormat);
            audioFormatSeen = true;
        } else {
            EXPECT_EQ(f.info.frameType, kFrameTypeVideo);
            EXPECT_EQ(f.info.width, 352u);
            // The only key frame of this set is picture 0, which was checked above as the format
            // frame, so each later picture must be a non-key one.
            EXPECT_EQ(f.info.keyFrame, 0u);
            EXPECT_EQ(f.info.dataLength, simFrames[i].data.size());
            EXPECT_EQ(f.data, simFrames[i].data);
        }
    }
    // Without this check the audio branch above could pass by never running.
    EXPECT_TRUE(audioFormatSeen);
    EXPECT_EQ(SORVANE::SORVANE_StopLivePlay(device, live), 1);

    // A new live start begins with a format frame again.
    FrameCollector again;
    LiveAndWait(again, 1);
    EXPECT_EQ(again.Frames()[0].info.frameType, kFrameTypeVideoFormat);
    EXPECT_EQ(SORVANE::SORVANE_StopLivePlay(device, live), 1);
}

TEST_F(CameraTest, AfterAQueueDropPlayResumesAtAKeyFrame) {
    // 1 key frame and 39 P-frames, looped as fast as the link goes: the pacing
    // queue overflows and is dropped again and again.
    sim.SetFrames(SimFrames(40, false));
    // Looping makes the index run 0 to 39 and start over, so a key frame comes round every 40
    // pictures.
    sim.SetLiveLoop(true);
    sim.SetLiveRate(20'000'000);
    Login();
    FrameCollector frames;
    _sorvane_clientinfo client{0, 1, 0};
    const int32_t live =
        SORVANE::SORVANE_LivePlay(device, login, &client, &FrameCollector::OnFrame, &frames);
    ASSERT_GT(live, 0);
    ASSERT_TRUE(frames.WaitFor(60, 20000));
    SORVANE::SORVANE_StopLivePlay(device, live);
    const auto got = frames.Frames();
    int jumps = 0;
    int previous = -1;
    for (const auto& f : got) {
        if (f.info.frameType != kFrameTypeVideo && f.info.frameType != kFrameTypeVideoFormat)
            continue;
        // A format frame has the 40-byte bitmap header in front, which must be skipped to reach
        // the picture itself.
        const uint8_t* data =
            f.info.frameType == kFrameTypeVideoFormat ? f.data.data() + 40 : f.data.data();
        // The first picture byte holds the index plus one: 1 stands for picture 0, the key frame,
        // and 40 for picture 39.
        const int index = data[0] - 1; // the simulator's frame index
        // The modulo keeps the loop's wrap from counting as a gap: after 39 comes (39 + 1) % 40 =
        // 0. After 12, picture 13 is in order, 0 is a permitted jump, and 20 fails because a
        // P-frame cannot be decoded without the pictures before it. With previous at -1 the very
        // first picture is not checked.
        if (previous >= 0 && index != (previous + 1) % 40) {
            ++jumps;
            EXPECT_EQ(index, 0) << "after a gap the first picture must be the key frame";
        }
        previous = index;
    }
    // Confirms from the sending side that the load was real: far more packs went out than the 60
    // frames the test waited for.
    EXPECT_GT(sim.LivePacksSent(), 300u);
    (void)jumps;
}

TEST_F(CameraTest, ASecondLoginReplacesTheFirst) {
    Login();
    const int32_t second =
        SORVANE::SORVANE_Login(device, "127.0.0.1", sim.Port(), "admin", "secret", nullptr);
    ASSERT_GT(second, 0);
    EXPECT_NE(second, login);
    EXPECT_EQ(SORVANE::SORVANE_GetConnectCount(device, login), -1); // the first record is gone
    // The fixture must carry on with the second id, since the first no longer names a session.
    login = second;
}

TEST(CameraPlaybackFlow, StatusCallbackHoldsBackAbove70FramesAndWhilePaused) {
    CIPCSorvane camera;
    std::vector<uint8_t> frame(40, 0);
    // Fills the queue to exactly 70 frames, the last depth at which the status callback still asks
    // for data with 1. The 71st frame below turns the answer to 0.
    for (int i = 0; i < 70; ++i)
        CIPCSorvane::OnPlayBackFrame(frame.data(), int32_t(frame.size()), &camera);
    EXPECT_EQ(CIPCSorvane::OnPlayBackStatus(&camera), 1);
    CIPCSorvane::OnPlayBackFrame(frame.data(), int32_t(frame.size()), &camera);
    EXPECT_EQ(CIPCSorvane::OnPlayBackStatus(&camera), 0);
    EXPECT_EQ(CIPCSorvane::OnPlayBackStatus(nullptr), 0);
    // Speed codes set the state and the frame spacing; a value outside 1..10 changes nothing.
    EXPECT_EQ(camera.PlayBackControl(0, 1, 2, nullptr), 1);
    EXPECT_EQ(camera.PlaybackState(), 11);
    EXPECT_EQ(camera.SpeedInterval(), 100);
    EXPECT_EQ(camera.PlayBackControl(0, 1, 11, nullptr), 0);
    EXPECT_EQ(camera.PlaybackState(), 11);
    EXPECT_EQ(camera.PlayBackControl(0, 0, 0, nullptr), 1); // pause
    EXPECT_EQ(camera.PlaybackState(), 2);
    // A fresh object with no queued frames is needed here: the first one already holds 71, so its
    // 0 would not show that the pause alone holds data back.
    CIPCSorvane empty;
    empty.PlayBackControl(0, 0, 0, nullptr);
    EXPECT_EQ(CIPCSorvane::OnPlayBackStatus(&empty), 0); // paused: hold
    // Command 6 lifts the pause, and with an empty queue the callback asks for data again.
    empty.PlayBackControl(0, 6, 0, nullptr);
    EXPECT_EQ(CIPCSorvane::OnPlayBackStatus(&empty), 1);
}
