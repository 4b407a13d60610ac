// Saves pictures of the PTZ side sheet into the folder given as the first
// argument, over the DVR and dome camera simulators on loopback: the PTZ page
// for a DVR and for a dome camera, the preset page, the preset editor with its
// name editor open, the cruise page, the DVR and camera cruise editors with
// their point dialogs, the colour page, and the main window's live view with
// the sheet. tests/ui/screens.sh runs it under Xvfb; CTest runs it offscreen.
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "CIpcSimulator.h"
#include "DvrSimConfigFixture.h"
#include "DvrSimLiveDevice.h"
#include "DvrSimServer.h"
#include "PtzSheetEngine.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/mainwnd/CKelmUIDlg.h"
#include "orvo/mainwnd/CPresetToCurise.h"
#include "orvo/mainwnd/CSetCuriseDlg.h"
#include "orvo/mainwnd/CSetPreset.h"
#include "orvo/mainwnd/CSettingSheet.h"
#include "orvo/mainwnd/MainMessages.h"
#include "orvo/mainwnd/MainWindowData.h"
#include "platform/ui/ModalHook.h"

#include "orvo/OperatorScreens.h"
#include "ui/ScreenShots.h"

#include <fennick/Fennick.h>

using namespace platform::ui;

namespace {
using testing_support::Settle;
// Shared at file scope because PickPoint shoots from inside the modal hooks, while main hands the
// same object to the session that ends the run.
testing_support::WindowScreens g_screens;

/** Polls pred (letting the GUI run) for up to 20 s of real time. */
bool WaitFor(const std::function<bool()>& pred) {
    // The deadline is taken once, before the first check, from a steady clock, so a change of the
    // system time cannot stretch or cut the wait. A pred that already holds returns true without
    // settling or sleeping.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Settle(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// SendMessage returns only after the handler has run, so a button that opens a modal dialog does
// not return until the modal hook has dealt with that dialog. The hook must therefore be set
// before the click.
void Click(CWnd& window, int id) {
    window.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    Settle();
}

/** Shows (device, channel) in window w, selects it and tells the sheet. */
void Select(CSettingSheet& sheet, int window, uint32_t device, uint32_t channel) {
    // The window is released first, so the bind below starts from an empty port whatever an
    // earlier call put there.
    LAYOUT_UnbindPort(static_cast<uint16_t>(window));
    LAYOUT_BindPortVideoStream(static_cast<uint16_t>(window), static_cast<int32_t>(device),
                               static_cast<int16_t>(channel), 1);
    // The refresh message carries no arguments, so the selected index has to be in place before it
    // is sent.
    CSelectedWindow::Instance().SetIndex(window);
    sheet.SendMessage(WM_SETTING_SHEET_REFRESH, 0, 0);
    Settle();
}

/** Chooses a tab and waits until the page shows what it read. */
void Tab(CSettingSheet& sheet, int tab, const std::function<bool()>& loaded) {
    Click(sheet, tab);
    // A timeout is only reported; the run goes on and the next picture shows the page as it
    // stands.
    if (!WaitFor(loaded))
        std::fprintf(stderr, "the page of tab %d did not load\n", tab);
    Settle();
}

/** A point dialog: shot with these picks, then OK. */
std::optional<int> PickPoint(CWnd* w, const std::string& name, std::array<int, 3> picks) {
    // Any other window gives nullopt, which lets the calling hook go on to test for the cruise
    // editor.
    auto* point = dynamic_cast<CPresetToCurise*>(w);
    if (!point)
        return std::nullopt;
    // The combos are numbered from 1 and the picks from 0: with {9, 2, 1}, Combo(1) gets entry 9,
    // Combo(2) entry 2 and Combo(3) entry 1, all zero-based list positions.
    for (int i = 1; i <= 3; ++i)
        point->Combo(i).SetCurSel(picks[static_cast<size_t>(i - 1)]);
    g_screens.Shoot(point, name);
    // OK goes through the dialog's own command handler first; the IDCANCEL returned afterwards is
    // the hook's answer, and its having a value tells the caller that the window was handled.
    point->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return IDCANCEL;
}

} // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    testing_support::OperatorScreens session(argc, argv, g_screens);

    // The devices: a fully configured DVR and a dome camera with one cruise.
    dvrsim::SimDeviceCounts counts;
    // Declared before the device, which keeps a pointer to it, so that it is destroyed after the
    // device; the server in turn follows the device it points to.
    dvrsim::DvrSimConfigStore store;
    dvrsim::LoadFullConfiguration(store, counts);
    dvrsim::DvrSimLiveDevice dvrDevice;
    dvrDevice.SetCredentials("admin", "secret");
    dvrDevice.SetDeviceInfo(dvrsim::FullConfigurationDeviceInfo(counts, 0));
    dvrDevice.SetConfigStore(&store);
    dvrsim::DvrSimServer dvrServer{&dvrDevice};
    ipcsim::CIpcSimulator camera;
    camera.SetModelCode(0xA20);
    {
        // Presets are stored zero-based at the start of the block and their times 32 bytes further
        // on: slot 3 writes 6 (preset 7) at index 3 and 8 seconds at index 35.
        std::vector<uint8_t> cruises(512, 0);
        for (uint8_t slot = 0; slot < 4; ++slot) {
            cruises[slot] = static_cast<uint8_t>(2 * slot);      // presets 1, 3, 5, 7
            cruises[32 + slot] = static_cast<uint8_t>(5 + slot); // 5 to 8 seconds
        }
        camera.SetParam(0xB402, cruises);
    }
    if (!dvrServer.Start() || !camera.Start()) {
        std::fprintf(stderr, "the simulators did not start\n");
        return 1;
    }
    ptzsheet_support::PtzSheetEngine engine;
    // The ports are asked for only after both simulators have started.
    if (!engine.Start(dvrServer.Port(), camera.Port()))
        std::fprintf(stderr, "the engine did not start\n");
    LAYOUT_Init(kVideoWindowCount);
    // The channels are read only once both logins are through, because a failed wait skips
    // ReadChannels. The ids copied below come from the engine after this step.
    if (!WaitFor([&] { return engine.LoggedIn(); }) || !engine.ReadChannels())
        std::fprintf(stderr, "the devices did not log in\n");
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    const uint32_t dvr = engine.dvr, cam = engine.cam, camChannel = engine.camChannel;
    const uint32_t dvrChannel = engine.dvrChannel[1], dvrOther = engine.dvrChannel[2];

    {
        // The block ends the sheet's life before the layout is cleaned up and the main window is
        // built.
        CSettingSheet sheet;
        sheet.Create(CSettingSheet::IDD, nullptr);
        sheet.MoveWindow(0, 0, 228, 320);
        sheet.LayoutPages(0, 0);
        sheet.ShowWindow(SW_SHOW);
        Settle();

        Select(sheet, 0, dvr, dvrChannel);
        sheet.PtzPage().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PTZ_AUTO_SCAN, BN_CLICKED), 0);
        g_screens.Shoot(&sheet, "ptzsheet-ptz-dvr");
        Tab(sheet, IDC_SHEET_TAB_PRESET,
            [&] { return sheet.PresetPage().CurrentStream().has_value(); });
        g_screens.Shoot(&sheet, "ptzsheet-presets-dvr");

        // Set before the click that opens the editor; nullopt leaves a request unanswered by this
        // hook.
        SetModalHook([&](ModalRequest& r) -> std::optional<int> {
            if (r.kind != ModalRequest::Kind::Dialog)
                return std::nullopt;
            if (auto* editor = dynamic_cast<CSetPreset*>(r.window)) {
                editor->List().SetCheck(0, TRUE);
                // The name cell is opened and filled but not committed, so the picture shows the
                // editor in place over the row.
                editor->EditCell(0, CSetPreset::COL_NAME);
                editor->NameEditor().SetWindowText("Gate");
                g_screens.Shoot(editor, "ptzsheet-preset-editor");
                return IDCANCEL;
            }
            return std::nullopt;
        });
        Click(sheet.PresetPage(), IDC_PRESET_MODIFY);

        Tab(sheet, IDC_SHEET_TAB_CRUISE,
            [&] { return sheet.CruisePage().CurrentStream().has_value(); });
        g_screens.Shoot(&sheet, "ptzsheet-cruises-dvr");
        SetModalHook([&](ModalRequest& r) -> std::optional<int> {
            if (r.kind != ModalRequest::Kind::Dialog)
                return std::nullopt;
            // This hook is entered twice, one call inside the other: the cruise editor arrives
            // first, its Add button opens the point dialog, and that request comes back here and
            // is answered by PickPoint. The point picture is therefore taken before the editor's.
            if (auto result = PickPoint(r.window, "ptzsheet-point-dvr", {9, 2, 1}))
                return result;
            if (auto* editor = dynamic_cast<CSetCuriseDlg*>(r.window)) {
                Click(*editor, IDC_CRUISEDLG_ADD);
                g_screens.Shoot(editor, "ptzsheet-cruise-editor-dvr");
                return IDCANCEL;
            }
            return std::nullopt;
        });
        Click(sheet.CruisePage(), IDC_CRUISE_MODIFY);

        Tab(sheet, IDC_SHEET_TAB_COLOUR,
            [&] { return sheet.ColourPage().ValuesStream().has_value(); });
        g_screens.Shoot(&sheet, "ptzsheet-colour-dvr");

        Select(sheet, 1, cam, camChannel);
        // The dome camera has no colour tab, yet the colour page opened above would stay in view
        // until another page is chosen, so the PTZ page is asked for explicitly.
        sheet.SendMessage(WM_SETTING_SHEET_SHOW_PTZ, 0, 0);
        Settle();
        g_screens.Shoot(&sheet, "ptzsheet-ptz-dome");
        // Having some stream is not enough here, since the page may still hold the DVR's from its
        // earlier visit; the wait is for the camera's own stream.
        Tab(sheet, IDC_SHEET_TAB_PRESET, [&] {
            return sheet.PresetPage().CurrentStream() == SheetStream{cam, camChannel};
        });
        g_screens.Shoot(&sheet, "ptzsheet-presets-dome");
        Tab(sheet, IDC_SHEET_TAB_CRUISE, [&] {
            return sheet.CruisePage().CurrentStream() == SheetStream{cam, camChannel};
        });
        g_screens.Shoot(&sheet, "ptzsheet-cruises-dome");
        SetModalHook([&](ModalRequest& r) -> std::optional<int> {
            if (r.kind != ModalRequest::Kind::Dialog)
                return std::nullopt;
            if (auto result = PickPoint(r.window, "ptzsheet-point-camera", {5, 9, 9}))
                return result;
            if (auto* editor = dynamic_cast<CSetCuriseDlg*>(r.window)) {
                Click(*editor, IDC_CRUISEDLG_ADD);
                g_screens.Shoot(editor, "ptzsheet-cruise-editor-camera");
                return IDCANCEL;
            }
            return std::nullopt;
        });
        Click(sheet.CruisePage(), IDC_CRUISE_MODIFY);
        // An empty hook keeps the cruise handling away from dialogs opened later.
        SetModalHook({});
        sheet.DestroyWindow();
    }
    LAYOUT_Cleanup();

    // The main window's live view with the sheet, a DVR channel selected.
    AppSettings app;
    app.ProgramFolder = session.Home().string() + "/";
    {
        CKelmUIDlg main(app);
        SetModalHook([&](ModalRequest& r) -> std::optional<int> {
            // Only the main window's own request is answered; the whole live view scene is played
            // inside the DoModal call below.
            if (r.kind != ModalRequest::Kind::Dialog || r.window != &main)
                return std::nullopt;
            // The main window loads the device tree again and its devices log in anew, so the
            // DVR's session must be back before a stream is bound.
            WaitFor([&] { return tree->HasSession(dvr); });
            Click(main, IDC_TOP_LIVE);
            LAYOUT_BindPortVideoStream(0, static_cast<int32_t>(dvr), static_cast<int16_t>(dvrOther),
                                       1);
            _display_port ports[kPortRecordCount] = {};
            LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
            // The port's rectangle is in the main window's client coordinates, as the mouse
            // messages expect. The click selects the window and so adapts the sheet to its
            // channel.
            const CPoint centre = main.PortClientRect(ports[0]).CenterPoint();
            main.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
            main.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
            Settle();
            g_screens.Shoot(&main, "ptzsheet-main-live");
            return IDCANCEL;
        });
        main.DoModal();
        SetModalHook({});
    }
    // The engine stops first, while the simulators it is connected to are still running.
    engine.Stop();
    camera.Stop();
    dvrServer.Stop();
    return session.Finish();
}
