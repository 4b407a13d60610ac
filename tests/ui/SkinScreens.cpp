/*
 * Brings the skinned controls, the audio pop-up and the alarm tip into chosen states and saves a
 * picture of each through the caller's ScreenFiles, which also counts the failures. Each scene
 * creates its own windows, fills them, shows them and lets events settle before grabbing. The
 * scenes share nothing but the ScreenFiles object, and each takes its windows off the screen
 * before the next one starts, so that they don't show up in its whole-screen picture.
 */
#include "SkinScreens.h"

#include <QApplication>

#include "ScreenShots.h"
#include "SkinHostDlg.h"
#include "orvo/controls/CAlarmTipDlg.h"
#include "orvo/controls/CAudioDlg.h"
#include "orvo/engine/CMessageBus.h"
#include "platform/ui/CommonControls.h"

using namespace platform::ui;

namespace testing_support {
namespace {
using testing_support::Settle;

// Builds a root with three branches, expands them and then sets the check states. Expanding comes
// after the inserts, when the children exist.
void FillTree(CSkinHostDlg& host) {
    CMutiTreeCtrl& t = host.m_tree;
    HTREEITEM all = t.InsertItem("All rights");
    HTREEITEM live = t.InsertItem("Live view", all);
    HTREEITEM play = t.InsertItem("Playback", all);
    HTREEITEM cfg = t.InsertItem("Configuration", all);
    const char* channels[] = {"Channel 1", "Channel 2", "Channel 3"};
    for (HTREEITEM parent : {live, play})
        for (const char* c : channels)
            t.InsertItem(c, parent);
    t.InsertItem("Devices", cfg);
    t.InsertItem("Users", cfg);
    // Going through the children of these four parents reaches each item except the root, whose
    // state is set by the SetCheckState call after the loop.
    for (HTREEITEM h : {all, live, play, cfg}) {
        t.Expand(h, TVE_EXPAND);
        for (HTREEITEM c = t.GetChildItem(h); c; c = t.GetNextSiblingItem(c))
            t.SetItemState(c, INDEXTOSTATEIMAGEMASK(CMutiTreeCtrl::kUnchecked),
                           TVIS_STATEIMAGEMASK);
    }
    // Every item unchecked, then some checked: partly checked ancestors.
    t.SetCheckState(all, INDEXTOSTATEIMAGEMASK(CMutiTreeCtrl::kUnchecked));
    t.SetCheckState(live, INDEXTOSTATEIMAGEMASK(CMutiTreeCtrl::kChecked));
    // Only the first of Playback's three channels is checked, so Playback and the root have mixed
    // children, while Configuration stays unchecked.
    t.SetCheckState(t.GetChildItem(play), INDEXTOSTATEIMAGEMASK(CMutiTreeCtrl::kChecked));
}

void ShootHost(ScreenFiles& screens) {
    CSkinHostDlg host;
    // The control members are bound to their windows during creation, so nothing can be filled
    // before this call.
    host.Create(CSkinHostDlg::IDD);
    host.CenterWindow();
    CSkinHostDlg::FillList(host.m_list, 20);
    // Row 2 is selected but not among the checked rows, which shows the selection and the check
    // marks apart from each other.
    host.m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    for (int i : {0, 3, 4, 7})
        host.m_list.SetCheck(i, TRUE);
    CSkinHostDlg::FillList(host.m_twin, 4);
    host.m_twin.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    const char* titles[] = {"TV wall", "Decoders", "Screens"};
    for (const char* title : titles) {
        // The host owns the pages, while the sheet gets a plain pointer. The page objects stay
        // where they are when the vector grows, so the pointers already given out remain valid.
        host.m_pages.push_back(std::make_unique<CDialog>());
        host.m_sheet.AddPage(title, host.m_pages.back().get(), CSkinHostDlg::IDD_PAGE);
    }
    host.m_sheet.Show();
    host.m_strip.SetCurSel(1);
    host.m_slider.SetPos(60);
    host.m_sliderRange.SetPos(3);
    FillTree(host);
    host.ShowWindow(SW_SHOW);
    Settle();
    screens.Save(host.GrabImage(), "skins-host");
    screens.SaveScreen("skins-host-screen");
    screens.Save(host.m_list.GrabImage(), "skins-list");
    screens.Save(host.m_list.Header().GrabImage(), "skins-list-header");
    screens.Save(host.m_strip.GrabImage(), "skins-tab-strip");
    screens.Save(host.m_sheet.GrabImage(), "skins-tab-sheet");
    screens.Save(host.m_tree.GrabImage(), "skins-check-tree");
    screens.Save(host.m_slider.GrabImage(), "skins-slider");
    CRect t;
    host.m_slider.GetThumbRect(&t);
    const CPoint mid = t.CenterPoint();
    // Pressed at the middle of the thumb and not released until the picture is saved, because the
    // pressed look lasts only while the button is down.
    host.m_slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(mid.x, mid.y));
    Settle();
    screens.Save(host.m_slider.GrabImage(), "skins-slider-pressed");
    host.m_slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(mid.x, mid.y));
    host.ShowWindow(SW_HIDE);
}

void ShootAudio(ScreenFiles& screens) {
    // The bus and the volumes are declared before the dialog that receives them, so they are
    // destroyed after it.
    CMessageBus bus;
    AudioVolumes volumes;
    CAudioDlg audio(nullptr, CAudioDlg::kLive, volumes, &bus);
    audio.Create(CAudioDlg::IDD);
    // SWP_NOSIZE makes the call ignore the zero width and height; only the position changes.
    audio.SetWindowPos(nullptr, 600, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    audio.SetMode(CAudioDlg::kLive, 70);
    audio.ShowWindow(SW_SHOW);
    Settle();
    screens.Save(audio.GrabImage(), "audio-unmuted");
    // Mutes by a click on the box, as a user would, so the picture shows the result of the
    // dialog's own handling.
    audio.MuteBox().SendMessage(BM_CLICK);
    Settle();
    screens.Save(audio.GrabImage(), "audio-muted");
    screens.SaveScreen("audio-muted-screen");
    audio.DestroyWindow();
}

void ShootTip(ScreenFiles& screens) {
    // A plain window over which the tip must stay: the tip is top-most.
    CWnd cover;
    // Created hidden, without WS_VISIBLE. Its area, 300 to 1000 by 250 to 750, contains the tip's
    // corner at (500, 400), so the two overlap.
    cover.CreateEx(0, nullptr, "cover", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                   CRect(300, 250, 1000, 750), nullptr, 0);
    CAlarmTipDlg tip(nullptr);
    tip.Create(CAlarmTipDlg::IDD, nullptr);
    tip.SetWindowPos(nullptr, 500, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    tip.AddMessage("DVR 1: disk 1 error");
    tip.AddMessage("DVR 1: disk 2 full");
    tip.AddMessage("DVR 1: no disk");
    tip.ShowTip(3, 1);
    Settle();
    cover.ShowWindow(SW_SHOW);
    // Raises the cover after the tip is already up. A tip that was not top-most would now be
    // hidden in the whole-screen picture; the tip's own grab could not show that.
    cover.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Settle();
    screens.Save(tip.GrabImage(), "alarm-tip");
    screens.SaveScreen("alarm-tip-screen");
    tip.DestroyWindow();
    cover.DestroyWindow();
}

} // namespace

void ShootSkinnedControls(ScreenFiles& screens) {
    ShootHost(screens);
    ShootAudio(screens);
    ShootTip(screens);
}

} // namespace testing_support
