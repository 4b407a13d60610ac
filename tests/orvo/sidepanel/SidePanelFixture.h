#pragma once
// The main window with its side panel over a loaded device tree (a DVR "dvr"
// and an NVR "nvr" of 4 channels, a DVR "big" of 16, in the area "site"), the
// live mailbox served by a LiveSpy, the pop-up menus answered by the test
// (their items kept) and the helpers that act on the pages as an operator
// would: selecting items, right clicks, commands, drags onto video windows.
#include "LiveSpy.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/mainwnd/CMysheet.h"
#include "orvo/mainwnd/SideMenuRules.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/ModalHook.h"

#include "orvo/mainwnd/MainWindowFixture.h"
#include "orvo/mainwnd/VideoWidget.h"

#include <fennick/Fennick.h>

#include <QCursor>

#include <string>
#include <vector>

namespace sidepanel_tests {

using mainwnd_tests::MainWindowTest;

/** An entry of the last pop-up menu shown: its text, greyed, checked (radio mark). */
struct MenuEntry {
    std::string text;
    bool grey = false, checked = false;
    bool operator==(const MenuEntry&) const = default;
};

class SidePanelTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        CMessageBus::Instance().Init();
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        ASSERT_EQ(tree->LoadTree(), 1);
        site = tree->AddRegion(0, "site");
        AddDevices(*tree);
        if (m_startSpy) {
            ASSERT_TRUE(spy->Start());
        }
        platform::ui::SetModalHook([this](platform::ui::ModalRequest& r) -> std::optional<int> {
            if (r.kind != platform::ui::ModalRequest::Kind::PopupMenu)
                return Answer(r);
            ++menus;
            menu.clear();
            for (const auto& item : r.menu->Items())
                menu.push_back(
                    {item.text, (item.flags & MF_GRAYED) != 0, (item.flags & MF_CHECKED) != 0});
            return pick;
        });
    }
    void TearDown() override {
        spy->Stop();
        LAYOUT_UnbindPort(0xFFFF);
        CSelectedWindow::Instance().SetIndex(-1);
        MainWindowTest::TearDown();
    }

    /** The devices of the tree (none of them answers). */
    virtual void AddDevices(CDeviceTreeManager& tree) {
        dvr = tree.AddDevice(site, "dvr", "127.0.0.1", 9, "admin", "x", 4, 0);
        nvr = tree.AddDevice(site, "nvr", "127.0.0.2", 9, "admin", "x", 4, 2);
        big = tree.AddDevice(site, "big", "127.0.0.3", 9, "admin", "x", 16, 0);
        ASSERT_NE(big, 0u);
    }
    /** One tick of the status poll: 2 s on the replaceable clock, the timer delivered. */
    static void Tick() {
        platform::os::TestClock::Advance(2000);
        Settle();
    }
    /** The channel ids of a device, by channel number. */
    static std::vector<uint32_t> Channels(uint32_t device) {
        ChannelRecord records[256] = {};
        const int n = CDeviceTreeManager::Instance()->GetDeviceChannels(device, records);
        std::vector<uint32_t> ids;
        for (int i = 0; i < n; ++i)
            ids.push_back(records[i].channelId);
        return ids;
    }
    static HTREEITEM Item(CSidePage& page, uint32_t data) {
        return page.FindItemByData(page.Tree().GetRootItem(), data);
    }
    static int Icon(CSidePage& page, uint32_t data) { return page.ItemIcon(Item(page, data)); }
    static void Select(CSidePage& page, uint32_t data) { page.Tree().SelectItem(Item(page, data)); }
    static void Do(CSidePage& page, UINT command) {
        page.SendMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);
        Settle();
    }
    /** Selects the item and gives it the command. */
    static void Do(CSidePage& page, uint32_t data, UINT command) {
        Select(page, data);
        Do(page, command);
    }
    /** The screen point in the middle of an item's label, once the view has laid
     *  out the expanded parents (the point hits the item). */
    static CPoint ItemPoint(CSidePage& page, uint32_t data) {
        CTreeCtrl& tree = page.Tree();
        HTREEITEM item = Item(page, data);
        tree.EnsureVisible(item);
        CPoint at;
        EXPECT_TRUE(testing_support::Eventually([&] {
            Settle();
            CRect r;
            if (!tree.GetItemRect(item, &r, TRUE))
                return false;
            at = r.CenterPoint();
            return tree.HitTest(at) == item;
        })) << data;
        tree.ClientToScreen(&at);
        return at;
    }
    /** A right click on the item whose data word is data; choice is picked from the menu. */
    void RightClick(CSidePage& page, uint32_t data, UINT choice = 0) {
        RightClickAt(page, ItemPoint(page, data), choice);
    }
    /** A right click on empty space of the tree. */
    void RightClickEmpty(CSidePage& page) {
        CPoint at;
        {
            CRect client;
            page.Tree().GetClientRect(&client);
            at = CPoint(client.right - 10, client.bottom - 10);
            page.Tree().ClientToScreen(&at);
        }
        RightClickAt(page, at, 0);
    }
    void RightClickAt(CSidePage& page, CPoint at, UINT choice) {
        QCursor::setPos(at.x, at.y);
        pick = static_cast<int>(choice);
        page.Tree().SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        Settle();
    }
    void DoubleClick(CSidePage& page, uint32_t data) {
        const CPoint at = ItemPoint(page, data);
        QCursor::setPos(at.x, at.y);
        NMHDR hdr{page.Tree().GetSafeHwnd(), static_cast<UINT_PTR>(page.Tree().GetDlgCtrlID()),
                  NM_DBLCLK};
        page.SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
        Settle();
    }
    /** Starts a drag of the item (the tree's begin-drag notification). */
    static void BeginDrag(CSidePage& page, uint32_t data) {
        CPoint at = ItemPoint(page, data);
        page.Tree().ScreenToClient(&at);
        NMTREEVIEW tv;
        tv.hdr = {page.Tree().GetSafeHwnd(), static_cast<UINT_PTR>(page.Tree().GetDlgCtrlID()),
                  TVN_BEGINDRAG};
        tv.itemNew.hItem = Item(page, data);
        tv.ptDrag = at;
        page.SendMessage(WM_NOTIFY, tv.hdr.idFrom, reinterpret_cast<LPARAM>(&tv));
        Settle();
    }
    /** A mouse move or the release of the drag at a screen point (page messages). */
    static void DragTo(CSidePage& page, CPoint screen, bool release) {
        CPoint at = screen;
        page.ScreenToClient(&at);
        page.SendMessage(release ? WM_LBUTTONUP : WM_MOUSEMOVE, release ? 0 : MK_LBUTTON,
                         MAKELPARAM(static_cast<int16_t>(at.x), static_cast<int16_t>(at.y)));
        Settle();
    }
    /** The screen point in the middle of video window w (shown by the layout). */
    static CPoint WindowPoint(CKelmUIDlg& main, int w) {
        _display_port ports[kPortRecordCount] = {};
        LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
        CPoint at = main.PortClientRect(ports[w]).CenterPoint();
        main.ClientToScreen(&at);
        return at;
    }
    /** Drags the item and drops it on window w. */
    void DropOnWindow(CKelmUIDlg& main, CSidePage& page, uint32_t data, int w) {
        BeginDrag(page, data);
        DragTo(page, WindowPoint(main, w), false);
        DragTo(page, WindowPoint(main, w), true);
    }
    /** Channel number n of device shows in window w: the port bound as the live
     *  worker binds it, and the page's window item. */
    static void Show(CSidePage& page, uint32_t device, int n, int w) {
        LAYOUT_BindPortVideoStream(static_cast<uint16_t>(w), static_cast<int32_t>(device),
                                   static_cast<int16_t>(n), 1);
        page.BindWindow(w, Channels(device)[static_cast<size_t>(n)]);
    }
    /** Puts a "Network Break" over a window without a stream: it stays until the
     *  main window hears WM_VIEW_LAYOUT_CHANGED. */
    static void MarkLayout(CKelmUIDlg& main) {
        main.VideoArea.Video()->AddNetworkBreak(QRect(0, 0, 8, 8), false);
    }
    static bool LayoutChanged(CKelmUIDlg& main) {
        return main.VideoArea.Video()->NetworkBreaks().empty();
    }
    void Live(CKelmUIDlg& main) {
        Command(main, IDC_TOP_LIVE);
        spy->Clear();
    }
    /** The texts of the message boxes shown so far (plain boxes and warnings). */
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : boxes)
            texts.push_back(b.text);
        return texts;
    }
    /** Every text shown so far: boxes, warnings and CMessageBoxDlg questions. */
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts = BoxTexts();
        texts.insert(texts.end(), questions.begin(), questions.end());
        return texts;
    }
    void ClearShown() {
        boxes.clear();
        questions.clear();
    }
    static std::string Text(int id) { return CLangTable::Instance()->GetText(id); }

    std::unique_ptr<LiveSpy> spy = std::make_unique<LiveSpy>();
    uint32_t site = 0, dvr = 0, nvr = 0, big = 0;
    int menus = 0;
    int pick = 0;
    std::vector<MenuEntry> menu;
    bool m_startSpy = true;
};

} // namespace sidepanel_tests
