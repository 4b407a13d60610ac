#pragma once
// The PTZ side sheet over the real headless engine: a fully configured DVR
// simulator (4 channels, PTZ and colour values) and a dome camera simulator
// (model 0xA20) on loopback, Sorvane and the DVR library, the program's bus
// with the PTZ worker on mailbox 6 and the live worker on mailbox 7, and the
// layout library whose windows a test fills with streams and selects. The
// sheet itself is created by the test, modeless, 228 x 320 as the main window
// places it; the rights, boxes and log rows are the main window fixture's.
#include "orvo/mainwnd/MainWindowFixture.h"

#include "orvo/engine/BusMessages.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/mainwnd/CSettingSheet.h"
#include "orvo/mainwnd/MainMessages.h"
#include "orvo/mainwnd/MainWindowData.h"

#include "CIpcSimulator.h"
#include "DvrSimConfigFixture.h"
#include "DvrSimLiveDevice.h"
#include "DvrSimServer.h"
#include "PtzSheetEngine.h"

#include <fennick/Fennick.h>

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ptzsheet_tests {

using mainwnd_tests::MainWindowTest;
using testing_support::Eventually;

/** The dome camera model the camera simulator reports. */
constexpr uint32_t kDomeModel = 0xA20;

class PtzSheetTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        dvrsim::SimDeviceCounts counts;
        dvrsim::LoadFullConfiguration(store, counts);
        dvrDevice.SetCredentials("admin", "secret");
        dvrDevice.SetDeviceInfo(dvrsim::FullConfigurationDeviceInfo(counts, dvrModel));
        dvrDevice.SetConfigStore(&store);
        ASSERT_TRUE(dvrServer.Start());
        camera.SetModelCode(cameraModel);
        ASSERT_TRUE(camera.Start());
        ASSERT_TRUE(engine.Start(dvrServer.Port(), camera.Port()));
        dvr = engine.dvr;
        cam = engine.cam;
        // A DVR the tree never reaches: nothing listens on its port.
        offline = CDeviceTreeManager::Instance()->AddDevice(engine.region, "offline", "127.0.0.1",
                                                            ClosedPort(), "admin", "secret", 4, 0);
        ASSERT_NE(offline, 0u);
        ASSERT_TRUE(LAYOUT_Init(kVideoWindowCount));
        ASSERT_TRUE(Eventually([&] {
            Settle();
            return engine.LoggedIn();
        }));
        ASSERT_TRUE(engine.ReadChannels());
        std::copy(std::begin(engine.dvrChannel), std::end(engine.dvrChannel), dvrChannel);
        camChannel = engine.camChannel;
    }

    void TearDown() override {
        OpenDvrGate();
        if (sheet && sheet->GetSafeHwnd())
            sheet->DestroyWindow();
        sheet.reset(); // its loads joined before the engine goes
        engine.Stop();
        CSelectedWindow::Instance().SetIndex(-1);
        camera.Stop();
        dvrServer.Stop();
        MainWindowTest::TearDown(); // the layout library's records too
    }

    /** A loopback port on which nothing listens (a simulator started and stopped). */
    static uint16_t ClosedPort() {
        dvrsim::DvrSimDevice nobody;
        dvrsim::DvrSimServer server{&nobody};
        if (!server.Start())
            return 1;
        const uint16_t port = server.Port();
        server.Stop();
        return port;
    }

    /** Holds the DVR's answers to requests of these codes until OpenDvrGate
     *  (the simulator's loop waits there); its PTZ and colour answers go on. */
    void HoldDvr(std::set<uint32_t> codes) {
        dvrDevice.SetRequestHook(
            [this, codes](dvrsim::DvrSimServer& server, int peer, const dvrsim::SimRequest& r) {
                if (codes.count(r.code)) {
                    std::unique_lock<std::mutex> lock(m_gateLock);
                    ++m_held;
                    m_gate.wait(lock, [this] { return m_gateOpen; });
                }
                return dvrDevice.Ptz().OnRequest(server, peer, r);
            });
    }
    /** Requests held so far. */
    int DvrHeld() {
        std::lock_guard<std::mutex> lock(m_gateLock);
        return m_held;
    }
    void OpenDvrGate() {
        {
            std::lock_guard<std::mutex> lock(m_gateLock);
            m_gateOpen = true;
        }
        m_gate.notify_all();
    }

    /** Creates the sheet as the main window does: hidden child, 228 x 320, pages laid out. */
    void OpenSheet() {
        sheet = std::make_unique<CSettingSheet>();
        ASSERT_TRUE(sheet->Create(CSettingSheet::IDD, nullptr));
        sheet->MoveWindow(0, 0, 228, 320);
        sheet->LayoutPages(0, 0);
        sheet->ShowWindow(SW_SHOW);
        Settle();
    }

    /** Window w shows the stream (device, channel number); nothing is refreshed. */
    static void Show(int window, uint32_t device, uint32_t channel) {
        LAYOUT_UnbindPort(static_cast<uint16_t>(window));
        ASSERT_EQ(LAYOUT_BindPortVideoStream(static_cast<uint16_t>(window),
                                             static_cast<int32_t>(device),
                                             static_cast<int16_t>(channel), 1),
                  LAYOUT_BIND_OK);
    }
    /** Window w shows nothing (its record keeps the last stream's ids). */
    static void Empty(int window) { LAYOUT_UnbindPort(static_cast<uint16_t>(window)); }

    /** Selects window w and tells the sheet, as a click in the video area does. */
    void Select(int window) {
        CSelectedWindow::Instance().SetIndex(window);
        sheet->SendMessage(WM_SETTING_SHEET_REFRESH, 0, 0);
        Settle();
    }
    /** Shows (device, channel) in window 0 and selects it. */
    void SelectStream(uint32_t device, uint32_t channel, int window = 0) {
        Show(window, device, channel);
        Select(window);
    }

    /** Chooses a tab as its click does. */
    void ChooseTab(int tabId) {
        sheet->SendMessage(WM_COMMAND, MAKEWPARAM(tabId, BN_CLICKED), 0);
        Settle();
    }

    /** A press and a release of a kit button with the mouse. */
    static void Press(CWnd& page, int id) {
        page.GetDlgItem(id)->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        Settle();
    }
    static void Release(CWnd& page, int id) {
        page.GetDlgItem(id)->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        Settle();
    }
    static void ClickKit(CWnd& page, int id) {
        Press(page, id);
        Release(page, id);
    }
    /** A click as the button's notification (text buttons without a press). */
    static void Click(CWnd& page, int id) {
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        Settle();
    }

    /** The PTZ commands the DVR received: {channel, speed, command, number}. */
    std::vector<std::array<uint32_t, 4>> DvrPtz() {
        std::vector<std::array<uint32_t, 4>> out;
        for (const dvrsim::SimPtzCommand& c : dvrDevice.Ptz().Commands())
            out.push_back({c.channel, c.speed, c.command, c.number});
        return out;
    }
    /** The camera's PTZ operations: {sub-code, block word 0, block word 1}. */
    std::vector<std::array<uint32_t, 3>> CameraPtz() const {
        std::vector<std::array<uint32_t, 3>> out;
        for (const ipcsim::Request& r : camera.RequestsOf(0xA007)) {
            std::array<uint32_t, 3> row{r.subCode, 0, 0};
            for (size_t i = 0; i < 2 && r.payload.size() >= 4 * (i + 1); ++i)
                row[i + 1] = platform::os::GetU32(r.payload.data() + 4 * i);
            out.push_back(row);
        }
        return out;
    }

    /** The texts of the boxes shown (message boxes and CWarringDlg). */
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const identity_tests::ShownBox& b : boxes)
            out.push_back(b.text);
        return out;
    }
    static std::string Text(int id) { return CLangTable::Instance()->GetText(id); }

    /** The rows of a list control, its columns from 1 joined with '|'. */
    static std::vector<std::string> Rows(CListCtrl& list, int columns) {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            std::string row;
            for (int c = 1; c <= columns; ++c)
                row += (c > 1 ? "|" : "") + std::string(list.GetItemText(i, c));
            rows.push_back(row);
        }
        return rows;
    }
    static void SelectRow(CListCtrl& list, int row) {
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }

    /** The operation log rows of the PTZ kind (minor type 2). */
    std::vector<std::string> PtzLog() {
        std::vector<std::string> out;
        for (const std::string& row : LogRows())
            if (row.rfind("admin|2|", 0) == 0)
                out.push_back(row.substr(8));
        return out;
    }

    /** Takes the PTZ right from the operator. */
    static void WithoutPtzRight() {
        CurrentUserRecord user;
        CurrentUser::Instance()->GetRecord(&user);
        user.User_Right &= ~RIGHT_PTZ;
        CurrentUser::Instance()->SetRecord(user);
    }

    uint8_t dvrModel = 0;
    uint32_t cameraModel = kDomeModel;
    dvrsim::DvrSimConfigStore store;
    dvrsim::DvrSimLiveDevice dvrDevice;
    dvrsim::DvrSimServer dvrServer{&dvrDevice};
    ipcsim::CIpcSimulator camera;
    ptzsheet_support::PtzSheetEngine engine;
    std::unique_ptr<CSettingSheet> sheet;
    uint32_t dvr = 0, cam = 0, offline = 0;
    uint32_t dvrChannel[4] = {};
    uint32_t camChannel = 0;

private:
    std::mutex m_gateLock;
    std::condition_variable m_gate;
    bool m_gateOpen = false;
    int m_held = 0;
};

} // namespace ptzsheet_tests
