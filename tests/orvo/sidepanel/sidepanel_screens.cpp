// Saves pictures of the live view's side panel into the folder given as the
// first argument: the device tree page with every icon (area, offline and
// online device, a device in talk, idle, shown and recording channels), the
// group page, the device and channel pop-up menus as the operator sees them,
// the drag picture of a channel over the video area, and the recording
// question of a page switch. The live mailbox is a LiveSpy without a worker
// (opens answered 0, layouts applied). tests/ui/screens.sh runs it under
// Xvfb; CTest runs it offscreen.
#include <QApplication>
#include <QCursor>
#include <QTimer>

#include <filesystem>
#include <string>

#include "LiveSpy.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/mainwnd/CKelmUIDlg.h"
#include "orvo/mainwnd/SideMenuRules.h"
#include "platform/ui/ModalHook.h"

#include "orvo/OperatorScreens.h"
#include "ui/ScreenShots.h"

using namespace platform::ui;

namespace {
using testing_support::Settle;
testing_support::WindowScreens g_screens;

void Command(CWnd& window, UINT id) {
    window.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    Settle();
}

HTREEITEM Item(CSidePage& page, uint32_t data) {
    return page.FindItemByData(page.Tree().GetRootItem(), data);
}

CPoint ItemPoint(CSidePage& page, uint32_t data) {
    HTREEITEM item = Item(page, data);
    page.Tree().EnsureVisible(item);
    CPoint at;
    for (int i = 0; i < 50; ++i) {
        Settle();
        CRect r;
        page.Tree().GetItemRect(item, &r, TRUE);
        at = r.CenterPoint();
        if (page.Tree().HitTest(at) == item)
            break;
    }
    page.Tree().ClientToScreen(&at);
    return at;
}

/** A right click on an item; the real menu opens and is grabbed, then closed. */
void ShootMenu(CSidePage& page, uint32_t data, const std::string& name) {
    const CPoint at = ItemPoint(page, data);
    QCursor::setPos(at.x, at.y);
    QTimer::singleShot(300, [name] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            g_screens.Save(menu->grab().toImage(), name);
            g_screens.SaveScreen(name + "-screen");
            menu->close();
        }
    });
    page.Tree().SendMessage(WM_RBUTTONUP, 0, 0);
    Settle();
}

std::vector<uint32_t> Channels(uint32_t device) {
    ChannelRecord records[256] = {};
    const int n = CDeviceTreeManager::Instance()->GetDeviceChannels(device, records);
    std::vector<uint32_t> ids;
    for (int i = 0; i < n; ++i)
        ids.push_back(records[i].channelId);
    return ids;
}

} // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    testing_support::OperatorScreens session(argc, argv, g_screens);

    CMessageBus::Instance().Init();
    sidepanel_tests::LiveSpy live;
    live.Start();
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    tree->LoadTree();
    const uint32_t site = tree->AddRegion(0, "Head office");
    const uint32_t lobby = tree->AddRegion(site, "Lobby");
    const uint32_t dvr1 = tree->AddDevice(lobby, "DVR 01", "127.0.0.1", 9, "admin", "x", 4, 0);
    tree->AddDevice(lobby, "DVR 02", "127.0.0.2", 9, "admin", "x", 4, 0);
    const uint32_t nvr = tree->AddDevice(site, "NVR Yard", "127.0.0.3", 9, "admin", "x", 4, 2);
    const uint32_t entrance = tree->AddGroup("Entrance");
    tree->AddChannelToGroup(Channels(dvr1)[0], entrance);
    tree->AddChannelToGroup(Channels(dvr1)[1], entrance);
    tree->AddChannelToGroup(Channels(nvr)[0], entrance);
    const uint32_t yard = tree->AddGroup("Yard");
    for (uint32_t id : Channels(nvr))
        tree->AddChannelToGroup(id, yard);

    AppSettings app;
    app.ProgramFolder = session.Home().string() + "/";
    CKelmUIDlg main(app);
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        if (r.kind != ModalRequest::Kind::Dialog || r.window != &main)
            return std::nullopt;
        Command(main, IDC_TOP_LIVE);
        CListPage& list = main.SidePanel->ListPage();
        // Every icon: DVR 01 in talk with a recording channel and a shown one, the
        // NVR online, DVR 02 offline.
        list.SetIcon(Item(list, dvr1), TREE_ICON_DEVICE_TALK);
        list.SetIcon(Item(list, nvr), TREE_ICON_DEVICE_ONLINE);
        CSelectedWindow::Instance().SetIndex(0);
        list.Tree().SelectItem(Item(list, Channels(dvr1)[0]));
        Command(list, ID_SIDE_OPEN_CHANNEL);
        CSelectedWindow::Instance().SetIndex(1);
        list.Tree().SelectItem(Item(list, Channels(dvr1)[1]));
        Command(list, ID_SIDE_OPEN_CHANNEL);
        list.SetChannelState(Channels(dvr1)[1], 1);
        list.Tree().Expand(Item(list, dvr1), TVE_EXPAND);
        list.Tree().Expand(Item(list, nvr), TVE_EXPAND);
        list.Tree().SelectItem(Item(list, Channels(dvr1)[2]));
        g_screens.Shoot(main.SidePanel, "sidepanel-device-page");
        g_screens.Shoot(&main, "sidepanel-live-view");
        ShootMenu(list, nvr, "sidepanel-device-menu");
        ShootMenu(list, Channels(dvr1)[1], "sidepanel-channel-menu");
        // The drag picture of an idle channel over the video area.
        CPoint from = ItemPoint(list, Channels(dvr1)[3]);
        list.Tree().ScreenToClient(&from);
        NMTREEVIEW tv;
        tv.hdr = {list.Tree().GetSafeHwnd(), IDC_LIST_TREE, TVN_BEGINDRAG};
        tv.itemNew.hItem = Item(list, Channels(dvr1)[3]);
        tv.ptDrag = from;
        list.SendMessage(WM_NOTIFY, IDC_LIST_TREE, reinterpret_cast<LPARAM>(&tv));
        CRect area = list.VideoAreaRect();
        CPoint over(area.left + area.Width() / 3, area.top + area.Height() / 3);
        QCursor::setPos(over.x, over.y);
        list.ScreenToClient(&over);
        list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(over.x, over.y));
        g_screens.Shoot(&main, "sidepanel-drag");
        CPoint outside(5, 5);
        list.ClientToScreen(&outside);
        list.ScreenToClient(&outside);
        list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(outside.x, outside.y));
        Settle();
        // The page switch asks about the recording first.
        QCursor::setPos(1200, 5);
        auto previous = SetModalHook({});
        SetModalHook([&](ModalRequest& m) -> std::optional<int> {
            if (auto* ask = dynamic_cast<CMessageBoxDlg*>(m.window)) {
                g_screens.Shoot(ask, "sidepanel-recording-question");
                return IDOK;
            }
            return previous ? previous(m) : std::nullopt;
        });
        Command(*main.SidePanel, IDC_SHEET_TAB_GROUP);
        CGroupPage& group = main.SidePanel->GroupPage();
        group.Tree().SelectItem(Item(group, entrance));
        CSelectedWindow::Instance().SetIndex(0);
        Command(group, ID_SIDE_OPEN);
        group.SetChannelState(Channels(dvr1)[1], 1);
        group.Tree().Expand(Item(group, entrance), TVE_EXPAND);
        group.Tree().Expand(Item(group, yard), TVE_EXPAND);
        g_screens.Shoot(main.SidePanel, "sidepanel-group-page");
        ShootMenu(group, entrance, "sidepanel-group-menu");
        SetModalHook(previous);
        return IDCANCEL;
    });
    main.DoModal();
    SetModalHook({});
    live.Stop();
    tree->StopReconnectThread();
    tree->UnloadTree();
    return session.Finish();
}
