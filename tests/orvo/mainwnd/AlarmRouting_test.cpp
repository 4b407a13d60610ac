// Alarm arming and the device message routing of the main window over the
// real headless engine: armed by WM_ARM_DEVICE_ALARM through the shared
// Sorvane library, the DVR simulator's motion, sensor, record-state and disk
// reports (polled by the DVR library's alarm thread) light and clear the
// window icons, fill the log and event panes and write alarm rows that
// sqlite3 reads back; a disk error opens a tip that "Disk OK" reuses and hides
// after 10 s on the replaceable clock; a disarm keeps the sound bit and stops
// the reports. Reports are also injected from a std::thread through the real
// callback with buffers of exactly their length (ASan sees any over-read), and
// the camera simulator's 0xA809 reports start and stop a camera's alarms.
#include "CIpcSimulator.h"
#include "LiveDvrFixture.h"
#include "ToolOutput.h"
#include "orvo/controls/CAlarmTipDlg.h"
#include "orvo/mainwnd/MainMessages.h"
#include "orvo/mainwnd/MainPopups.h"

#include <thread>

using namespace mainwnd_tests;
using dvrsim::DvrSimAlarms;

namespace {

/** The newest line of a pane (its details column). */
std::string TopLine(CSystemPaneDlg& pane) {
    return pane.LineCount() > 0 ? pane.List().GetItemText(0, 5) : std::string();
}

class AlarmRoutingTest : public LiveDvrTest {
protected:
    /** Opens channel number `channel` of the DVR in a window, as the side panel does. */
    uint32_t Show(CKelmUIDlg& main, uint32_t channel, uint32_t window) {
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        ChannelRecord channels[256] = {};
        tree->GetDeviceChannels(dvr, channels);
        std::vector<uint8_t> open;
        LiveOpenRequest{channels[channel].channelId, 1, window}.Encode(&open);
        uint32_t status = 1;
        EXPECT_TRUE(SendBusRequestStatus(BUS_BOX_LIVE, BUS_MSG_LIVE_OPEN, open, &status));
        EXPECT_EQ(status, 0u);
        main.SidePanel->BindWindow(static_cast<int>(window), channels[channel].channelId);
        shownChannels.push_back(channels[channel].channelId);
        return channels[channel].channelId;
    }
    /** Closes what Show opened: the live worker goes before the device library stops. */
    void CloseShown() {
        for (uint32_t id : shownChannels) {
            std::vector<uint8_t> close;
            LiveOpenRequest{id, 0, 0}.Encode(&close);
            SendBusRequest(BUS_BOX_LIVE, BUS_MSG_LIVE_CLOSE, close, nullptr);
        }
        shownChannels.clear();
    }
    void Notify(const dvrsim::SimNotification& n) {
        for (int peer : server.Peers())
            device.Alarms().Send(server, peer, n);
    }
    /** Settles the window until pred holds (the DVR library polls once a second). */
    static bool Until(const std::function<bool()>& pred) {
        return Eventually([&] {
            Settle();
            return pred();
        });
    }
    std::vector<uint32_t> shownChannels;

    /** major|minor|content of the alarm rows, as sqlite3 reads them. */
    std::vector<std::string> AlarmRows() {
        orvo::engine::FlushOperationLog();
        const std::string db = (home.path() / "config" / "SysLog.db").string();
        const std::string out = testing_support::RunAndCapture(
            "sqlite3 '" + db +
            "' \"SELECT Log_Major_Type, Log_Minor_Type, Log_Content FROM C_LOG_INFO"
            " WHERE Log_Major_Type = 1 ORDER BY rowid\"");
        std::vector<std::string> rows;
        size_t start = 0;
        for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
            rows.push_back(out.substr(start, end - start));
        return rows;
    }
};

TEST_F(AlarmRoutingTest, RecorderReportsReachIconsPanesRowsAndTheTip) {
    RunMain([&](CKelmUIDlg& main) {
        Command(main, IDC_TOP_LIVE);
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        ASSERT_TRUE(Until([&] { return tree->HasSession(dvr); }));
        Show(main, 2, 0);
        Show(main, 1, 1);
        main.WindowStatusWord[0] |= 0x08; // its sound is on
        main.PostMessage(WM_ARM_DEVICE_ALARM, dvr, 0);
        Settle();
        ASSERT_EQ(main.AlarmHandles.count(static_cast<int32_t>(dvr)), 1u);

        Notify(DvrSimAlarms::Mask(DvrSimAlarms::kMotion, 1u << 2));
        ASSERT_TRUE(Until([&] { return (main.WindowStatusWord[0] & 0x01) != 0; }));
        EXPECT_EQ(TopLine(main.SystemLogPane), "Device[dvr] Channel[channel 03]: Motion");
        EXPECT_EQ(main.SystemLogPane.List().GetItemText(0, 1), "Motion");
        EXPECT_EQ(main.SystemLogPane.List().GetItemText(0, 2), "dvr");
        Notify(DvrSimAlarms::Mask(DvrSimAlarms::kMotion, 0));
        ASSERT_TRUE(Until([&] { return (main.WindowStatusWord[0] & 0x01) == 0; }));
        EXPECT_EQ(TopLine(main.SystemLogPane), "Device[dvr] Channel[channel 03]: Stop motion");
        EXPECT_EQ(main.SystemLogPane.LineCount(), 2);

        // With "Sensor" unticked a sensor alarm writes its row but no line.
        main.SystemLogPane.CheckDlgButton(IDC_SYSLOG_SENSOR, BST_UNCHECKED);
        main.SystemLogPane.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYSLOG_SENSOR, BN_CLICKED), 0);
        Notify(DvrSimAlarms::Mask(DvrSimAlarms::kSensor, 1u << 1));
        ASSERT_TRUE(Until([&] { return (main.WindowStatusWord[1] & 0x02) != 0; }));
        EXPECT_EQ(main.SystemLogPane.LineCount(), 2);

        // Motion and manual recording on channel 2: two "Start Record" lines.
        Notify(DvrSimAlarms::RecordStates(1u << 2, 0, 0, 1u << 2));
        ASSERT_TRUE(Until([&] { return (main.WindowStatusWord[0] & 0x90) == 0x90; }));
        ASSERT_EQ(main.SystemEventPane.LineCount(), 2);
        EXPECT_EQ(main.SystemEventPane.List().GetItemText(0, 1), "Manual Record");
        EXPECT_EQ(main.SystemEventPane.List().GetItemText(1, 1), "Motion Record");
        EXPECT_EQ(TopLine(main.SystemEventPane), "Device[dvr] Channel[channel 03]: Start Record");

        // A disk error: a tip that stays; "Disk OK" reuses it and hides it after 10 s.
        Notify(DvrSimAlarms::Disk(1));
        CAlarmTipDlg* tip = nullptr;
        ASSERT_TRUE(Until([&] {
            tip = main.FindAlarmTip(static_cast<int>(dvr));
            return tip && tip->GetOwner() == static_cast<int>(dvr) && tip->IsWindowVisible();
        }));
        EXPECT_EQ(tip, main.Popups().AlarmTip(0));
        EXPECT_EQ(tip->GetMode(), 1);
        EXPECT_NE(tip->GetText().find("[dvr]Disk Error"), std::string::npos);
        EXPECT_EQ(TopLine(main.SystemLogPane), "[dvr]Disk Error");
        EXPECT_EQ(main.SystemLogPane.List().GetItemText(0, 3), "");
        platform::os::TestClock::Advance(CAlarmTipDlg::kHideAfterMs);
        Settle();
        EXPECT_TRUE(tip->IsWindowVisible());
        Notify(DvrSimAlarms::Disk(0));
        ASSERT_TRUE(Until([&] { return tip->GetMode() == 0; }));
        EXPECT_LT(tip->GetText().find("[dvr]Disk OK"), tip->GetText().find("[dvr]Disk Error"));
        EXPECT_EQ(main.FindAlarmTip(static_cast<int>(dvr)), tip);
        platform::os::TestClock::Advance(CAlarmTipDlg::kHideAfterMs);
        Settle();
        EXPECT_FALSE(tip->IsWindowVisible());
        EXPECT_EQ(tip->GetOwner(), -1);

        // A disarm clears the alarm and record bits, keeps the sound bit, and the
        // reports stop.
        main.PostMessage(WM_ARM_DEVICE_ALARM, dvr, 1);
        Settle();
        EXPECT_TRUE(main.AlarmHandles.empty());
        EXPECT_EQ(main.WindowStatusWord[0], 0x08u);
        EXPECT_EQ(main.WindowStatusWord[1], 0u);
        const int lines = main.SystemLogPane.LineCount();
        Notify(DvrSimAlarms::Mask(DvrSimAlarms::kMotion, 1u << 2));
        for (int i = 0; i < 5; ++i)
            Settle();
        EXPECT_EQ(main.WindowStatusWord[0], 0x08u);
        EXPECT_EQ(main.SystemLogPane.LineCount(), lines);

        EXPECT_EQ(AlarmRows(),
                  (std::vector<std::string>{"1|1|Device[dvr] Channel[channel 03]: Motion",
                                            "1|1|Device[dvr] Channel[channel 03]: Stop motion",
                                            "1|2|Device[dvr] Channel[channel 02]: Sensor",
                                            "1|4|[dvr]Disk Error"}));
        CloseShown();
    });
}

TEST_F(AlarmRoutingTest, ArmingAnOfflineDeviceIsNotKept) {
    RunMain([&](CKelmUIDlg& main) {
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        const uint32_t offline =
            tree->AddDevice(tree->AddRegion(0, "far"), "gone", "127.0.0.1", 9, "admin", "x", 1, 0);
        main.SendMessage(WM_ARM_DEVICE_ALARM, offline, 0);
        EXPECT_TRUE(main.AlarmHandles.empty()); // the next arm tries again
        main.SendMessage(WM_ARM_DEVICE_ALARM, offline, 1);
        ASSERT_TRUE(Until([&] { return tree->HasSession(dvr); }));
        main.SendMessage(WM_ARM_DEVICE_ALARM, dvr, 0);
        main.SendMessage(WM_ARM_DEVICE_ALARM, dvr, 0); // a second arm opens nothing more
        ASSERT_EQ(main.AlarmHandles.size(), 1u);
        EXPECT_GT(main.AlarmHandles.begin()->second, 0);
        main.SendMessage(WM_ARM_DEVICE_ALARM, dvr, 1);
        EXPECT_TRUE(main.AlarmHandles.empty());
    });
}

// Reports handed to the real callback from another thread, each in a buffer of
// exactly its length: a recorder's empty report, two records, a part record,
// unknown types, a login id of no device, a disk state with no buffer.
TEST_F(AlarmRoutingTest, CallbackCopiesExactlyTheLentBytes) {
    RunMain([&](CKelmUIDlg& main) {
        Command(main, IDC_TOP_LIVE);
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        ASSERT_TRUE(Until([&] { return tree->HasSession(dvr); }));
        Show(main, 2, 0);
        // Armed as the window keeps it, but not in the DVR library: only these
        // reports arrive.
        main.AlarmHandles[static_cast<int32_t>(dvr)] = 1;
        const int32_t login = tree->GetLoginId(dvr);
        main.WindowStatusWord[5] = main.WindowStatusWordPrevious[5] = 0x11; // an empty window
        const auto deliver = [&](int32_t command, int32_t id, std::vector<uint32_t> words,
                                 size_t length) {
            std::thread library([&] {
                auto* lent = new char[length];
                for (size_t i = 0; i < length; ++i)
                    lent[i] = static_cast<char>(words[i / 4] >> (8 * (i % 4)));
                CKelmUIDlg::OnDvrMessage(command, id, lent, static_cast<uint32_t>(length),
                                         main.GetSafeHwnd());
                delete[] lent;
            });
            library.join();
            Settle();
        };
        deliver(0, login + 1000, {0, 0, 2, 0}, 16); // no such device
        EXPECT_EQ(main.WindowStatusWord[0], 0u);
        EXPECT_EQ(main.WindowStatusWord[5], 0u); // empty windows are cleared
        deliver(0, login, {3, 0, 2, 0, 0x80000000u, 0, 2, 0, 9, 0, 2, 0}, 48);
        EXPECT_EQ(main.WindowStatusWord[0], 0u);
        deliver(0, login, {2, 0, 1, 0, 0, 0, 2, 0, 1, 2}, 40); // two records and a part
        EXPECT_EQ(main.WindowStatusWord[0], 0x01u);
        deliver(0, login, {}, 0);
        EXPECT_EQ(main.WindowStatusWord[0], 0u);
        deliver(1, login, {8, 2, 1}, 12);
        EXPECT_EQ(main.WindowStatusWord[0], 0x80u);
        EXPECT_EQ(main.SystemLogPane.LineCount(), 2);
        EXPECT_EQ(main.SystemEventPane.LineCount(), 1);
        std::thread disk(
            [&] { CKelmUIDlg::OnDvrMessage(5, login, nullptr, 1, main.GetSafeHwnd()); });
        disk.join();
        Settle();
        EXPECT_EQ(TopLine(main.SystemLogPane), "[dvr]Disk Error");
        // Another command is dropped in the callback.
        std::thread other(
            [&] { CKelmUIDlg::OnDvrMessage(7, login, nullptr, 0, main.GetSafeHwnd()); });
        other.join();
        Settle();
        EXPECT_EQ(main.SystemLogPane.LineCount(), 3);
        CloseShown();
    });
}

/** The camera simulator as an IP camera of the tree, its live stream in two windows. */
class CameraAlarmTest : public LiveDvrTest {
protected:
    void SetUp() override {
        LiveDvrTest::SetUp();
        if (IsSkipped())
            return;
        camera.SetAccount("admin", "secret");
        SORVANE::SORVANE_SetIPCBufferTime(0);
        ASSERT_TRUE(camera.Start());
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        cam = tree->AddDevice(tree->AddRegion(0, "gate"), "cam", "127.0.0.1", camera.Port(),
                              "admin", "secret", 1, 1);
        ASSERT_NE(cam, 0u);
    }
    void TearDown() override {
        camera.Stop();
        SORVANE::SORVANE_SetIPCBufferTime(300);
        LiveDvrTest::TearDown();
    }
    ipcsim::CIpcSimulator camera;
    uint32_t cam = 0;
};

TEST_F(CameraAlarmTest, CameraStartsAndStopsAlarmsInBothWindows) {
    RunMain([&](CKelmUIDlg& main) {
        Command(main, IDC_TOP_LIVE);
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        ASSERT_TRUE(Eventually([&] {
            Settle();
            return tree->HasSession(cam);
        }));
        // Two windows show the camera's channel; the layout keeps one window per stream,
        // so the second shows it as another source.
        for (uint16_t window : {0, 1})
            ASSERT_EQ(LAYOUT_BindPortVideoStream(window, static_cast<int32_t>(cam), 0,
                                                 static_cast<int16_t>(window + 1)),
                      LAYOUT_BIND_OK);
        main.SendMessage(WM_ARM_DEVICE_ALARM, cam, 0);
        ASSERT_EQ(main.AlarmHandles.count(static_cast<int32_t>(cam)), 1u);
        const auto until = [&](const std::function<bool()>& pred) {
            return Eventually([&] {
                Settle();
                return pred();
            });
        };
        camera.Inject(ipcsim::CIpcSimulator::AlarmReport(1, 0, "motion"));
        ASSERT_TRUE(until([&] { return main.WindowStatusWord[0] == 0x01u; }));
        EXPECT_EQ(main.WindowStatusWord[1], 0x01u);
        camera.Inject(ipcsim::CIpcSimulator::AlarmReport(1, 2, "pir"));
        ASSERT_TRUE(until([&] { return main.WindowStatusWord[1] == 0x05u; }));
        camera.Inject(ipcsim::CIpcSimulator::AlarmReport(1, 7, "motion stop"));
        ASSERT_TRUE(until([&] { return main.WindowStatusWord[1] == 0x04u; }));
        EXPECT_EQ(main.WindowStatusWord[0], 0x04u);
        camera.Inject(ipcsim::CIpcSimulator::AlarmReport(1, 6, "pir stop"));
        ASSERT_TRUE(until([&] { return main.WindowStatusWord[1] == 0u; }));
        // Each start and stop, once per window: 2 + 2 + 2 + 2 lines.
        ASSERT_EQ(main.SystemLogPane.LineCount(), 8);
        EXPECT_EQ(main.SystemLogPane.List().GetItemText(0, 1), "PIR");
        EXPECT_EQ(TopLine(main.SystemLogPane), "Device[cam] Channel[channel 01]: Stop PIR Alarm");
        EXPECT_EQ(main.SystemLogPane.List().GetItemText(2, 5),
                  "Device[cam] Channel[channel 01]: Stop motion");
        main.SendMessage(WM_ARM_DEVICE_ALARM, cam, 1);
        LAYOUT_UnbindPort(0xFFFF);
    });
}

} // namespace
