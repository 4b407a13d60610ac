// The playback bar end to end: a DVR simulator recording of a red H.264 clip
// played by the real playback worker (mailbox 3) into window 0, the decoder
// and the layout running. Speed and step reach the device's stream controls,
// a seek moves the playback time, and the snapshot writes a BMP of the red
// picture that QImage reads, with the folder shown and the log row written.
// (After a seek the library first plays out what the stream buffer still
// holds: against the simulator the new time shows some seconds later.)
#include "PanelFixture.h"
#include "common/ToolOutput.h"
#include "orvo/engine/BusRequest.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/engine/CPlaybackWorker.h"
#include "orvo/engine/UserRight.h"
#include "orvo/playback/CSearchMainDlg.h"
#include "platform/ui/Shell.h"

#include "DvrSimRecordStore.h"
#include "H264Frames.h"
#include "media/NullAudio.h"

#include <brenlow/Brenlow.h>
#include <fennick/Fennick.h>

#include <QImage>

#include <cstdlib>

using namespace panel_tests;

namespace {

constexpr uint32_t kT0 = 1700000000;

class BarEndToEndTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        const std::string clip = (home.path() / "red.h264").string();
        if (std::system(
                ("ffmpeg -nostdin -loglevel error -f lavfi -i color=c=red:size=176x144:rate=25"
                 " -t 2 -c:v libx264 -bf 0 -g 25 -x264-params repeat-headers=1 -f h264 -y '" +
                 clip + "'")
                    .c_str()) != 0)
            GTEST_SKIP() << "ffmpeg could not make the test clip";
        store = std::make_unique<dvrsim::DvrSimRecordStore>(server, device);
        dvrsim::SimRecording r;
        r.channel = 0;
        r.start = kT0;
        r.end = kT0 + 3600;
        r.width = 176;
        r.height = 144;
        r.frames = dvrsim::LoadAnnexB(clip);
        ASSERT_FALSE(r.frames.empty());
        store->Add(std::move(r));
        BeUser("admin", ALL_USER_RIGHTS, USER_LEVEL_ADMINISTRATOR);
        DECODE_Initial();
        // The main window's picture callback stands here: the decoder serves
        // a snapshot from a picture it delivers.
        DECODE_SetDecDataCallback([](int32_t, uint16_t, int32_t, decode_frameInfo, void*) {},
                                  nullptr);
        DECODE_Start();
        ASSERT_TRUE(LAYOUT_Init(128));
        LAYOUT_SetDisplayArea(0, 0, 800, 600);
        BringOnline();
        worker = std::make_unique<CPlaybackWorker>(CMessageBus::Instance(),
                                                   *CDeviceTreeManager::Instance());
        ASSERT_TRUE(worker->Start());
        platform::ui::ShellHooks hooks;
        hooks.open = [this](const std::string& path) {
            opened.push_back(path);
            return true;
        };
        platform::ui::SetShellHooks(hooks);
    }
    void TearDown() override {
        if (bar.GetSafeHwnd())
            bar.DestroyWindow();
        if (worker)
            worker->Stop();
        worker.reset();
        platform::ui::SetShellHooks({});
        LAYOUT_Cleanup();
        DECODE_Stop();
        DECODE_SetDecDataCallback(nullptr, nullptr);
        DECODE_Quit();
        store.reset();
        PanelTest::TearDown();
    }
    /** Plays channel 0 from start into window 0, as the main window does. */
    void Play(uint32_t start) {
        PlaybackStartRequest r;
        r.firstWindow = 0;
        r.start = start;
        r.end = kT0 + 3600;
        r.deviceNodeId = dvr;
        r.channels = {0};
        std::vector<uint8_t> payload;
        r.Encode(&payload);
        uint32_t status = 99;
        ASSERT_TRUE(
            SendBusRequestStatus(BUS_BOX_PLAYBACK, BUS_MSG_PLAYBACK_START, payload, &status));
        ASSERT_EQ(status, CPlaybackWorker::kStartOk);
    }
    uint32_t OsdTime() {
        std::vector<uint8_t> payload;
        BusWord{dvr}.Encode(&payload);
        uint32_t t = 0;
        SendBusRequestStatus(BUS_BOX_PLAYBACK, BUS_MSG_PLAYBACK_OSD_TIME, payload, &t);
        return t;
    }
    bool ControlArrived(uint32_t code, uint32_t value) {
        return testing_support::Eventually([&] {
            for (const auto& c : store->Controls())
                if (c.code == code && c.value == value)
                    return true;
            return false;
        });
    }

    std::unique_ptr<dvrsim::DvrSimRecordStore> store;
    std::unique_ptr<CPlaybackWorker> worker;
    platform::media::NullAudioBackend audio;
    platform::media::ScopedAudioBackend audioScope{audio};
    std::vector<std::string> opened;
    CSearchMainDlg bar;
};

} // namespace

TEST_F(BarEndToEndTest, ControlsSeekAndSnapshotOfADvrPlayback) {
    Play(kT0);
    ASSERT_TRUE(testing_support::Eventually([&] { return OsdTime() >= kT0; }));
    ASSERT_TRUE(bar.Create(CSearchMainDlg::IDD, nullptr));
    const std::filesystem::path pictures = home.path() / "pictures";
    std::filesystem::create_directories(pictures);
    bar.SetPictureFolder([&] { return pictures.string(); });
    bar.ShowWindow(SW_SHOW);
    Settle();
    EXPECT_EQ(bar.LabelText(IDC_BAR_WINDOW_START), "22:00:00"); // 2023-11-14 22:13:20 UTC
    // Speeds from 8X on and pause reach the device's stream (the library paces
    // the slower speeds and the single frame itself).
    for (int i = 0; i < 3; ++i)
        Click(bar, IDC_BAR_FORWARD); // levels 7, 8, 9
    EXPECT_TRUE(ControlArrived(0x1505, 9));
    EXPECT_EQ(bar.LabelText(IDC_BAR_SPEED), ">>8X");

    // A seek 20 minutes on moves the playback time there.
    auto* slider = static_cast<CSliderCtrl*>(bar.GetDlgItem(IDC_BAR_SLIDER));
    slider->SetPos(800);
    const uint32_t target = static_cast<uint32_t>(bar.WindowStart() + 1600);
    bar.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                    reinterpret_cast<LPARAM>(slider->m_hWnd));
    EXPECT_TRUE(testing_support::Eventually([&] {
        const uint32_t t = OsdTime();
        return t >= target - 2 && t <= target + 60;
    }));

    // Pause, a step and resume.
    Click(bar, IDC_BAR_PAUSE);
    EXPECT_TRUE(testing_support::Eventually([&] {
        for (const auto& c : store->Controls())
            if (c.code == 0x1504)
                return true;
        return false;
    }));
    Click(bar, IDC_BAR_STEP);
    Click(bar, IDC_BAR_PAUSE); // resume
    EXPECT_TRUE(testing_support::Eventually([&] {
        size_t pauses = 0;
        for (const auto& c : store->Controls())
            pauses += c.code == 0x1504;
        return pauses >= 2;
    }));

    // The snapshot: a BMP of the red picture, named after the device and channel.
    CSelectedWindow::Instance().SetIndex(0);
    ASSERT_TRUE(testing_support::Eventually([&] {
        Settle();
        Click(bar, IDC_BAR_SNAPSHOT);
        return !bar.LastSnapshot().empty();
    }));
    const std::string file = bar.LastSnapshot();
    EXPECT_EQ(std::filesystem::path(file).parent_path(), pictures);
    EXPECT_EQ(std::filesystem::path(file).filename().string().rfind("gate_01_", 0), 0u);
    QImage picture(QString::fromStdString(file));
    ASSERT_FALSE(picture.isNull());
    const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 60);
    EXPECT_LT(centre.blue(), 60);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), pictures.string() + "/");
    const auto rows = LogRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), "admin|8|Device[gate] Channel[channel 01]: Replay Snap");

    // Stop: one stop request, the playback is gone.
    Click(bar, IDC_BAR_STOP);
    EXPECT_TRUE(testing_support::Eventually([&] { return worker->PlaybackCount() == 0; }));
}
