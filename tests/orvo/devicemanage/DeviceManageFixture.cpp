#include "DeviceManageFixture.h"

#include "platform/ui/CComboBox.h"

#include <QApplication>
#include <QCursor>

namespace devmanage_tests {

BEGIN_MESSAGE_MAP(CStandInMain, CWnd)
ON_MESSAGE(WM_QUERY_DEVICE_PREVIEWED, &CStandInMain::OnDevicePreviewed)
ON_MESSAGE(WM_QUERY_GROUP_PREVIEWED, &CStandInMain::OnGroupPreviewed)
ON_MESSAGE(WM_DEVICE_REMOVED, &CStandInMain::OnDeviceRemoved)
END_MESSAGE_MAP()

LRESULT CStandInMain::OnDevicePreviewed(WPARAM, LPARAM id) {
    asked.push_back("node " + std::to_string(id));
    const bool open = openNodes.count(static_cast<uint32_t>(id)) != 0;
    // In setter mode the result is 0 even for an open device, so a view that read the result
    // instead of the stored answer would take it as closed.
    if (answerBySetter && view) {
        view->SetDeviceOpenAnswer(open);
        return 0;
    }
    return open;
}

LRESULT CStandInMain::OnGroupPreviewed(WPARAM, LPARAM id) {
    asked.push_back("group " + std::to_string(id));
    const bool open = openGroups.count(static_cast<uint32_t>(id)) != 0;
    if (answerBySetter && view) {
        view->SetGroupOpenAnswer(open);
        return 0;
    }
    return open;
}

LRESULT CStandInMain::OnDeviceRemoved(WPARAM id, LPARAM) {
    asked.push_back("removed " + std::to_string(id));
    return 0;
}

void DeviceManageTest::SetUp() {
    AdminUiTest::SetUp();
    BeUser("admin", ALL_USER_RIGHTS, USER_LEVEL_ADMINISTRATOR);
    platform::ui::SetModalHook(
        [this](platform::ui::ModalRequest& r) -> std::optional<int> { return Hook(r); });
    onDialog = [this](CWnd* w) -> std::optional<int> {
        ++dialogsOpened;
        // With no script queued the dialog is cancelled, so an unexpected dialog ends at once and
        // shows up in dialogsOpened.
        if (m_scripts.empty())
            return IDCANCEL;
        // The script leaves the queue before it runs, so a dialog opened from inside it takes the
        // next script and not the same one again.
        auto script = std::move(m_scripts.front());
        m_scripts.pop_front();
        return script(w);
    };
    ASSERT_EQ(Tree().LoadTree(), 1);
}

void DeviceManageTest::TearDown() {
    // The view goes before its parent window. Both checks also cover a test that never called
    // Open, where the pointers are null.
    if (view && view->GetSafeHwnd())
        view->DestroyWindow();
    view.reset();
    if (main && main->GetSafeHwnd())
        main->DestroyWindow();
    main.reset();
    // The reconnect thread is stopped before the tree is unloaded, so it cannot run against a tree
    // that is being taken down.
    Tree().StopReconnectThread();
    Tree().UnloadTree();
    AdminUiTest::TearDown();
}

void DeviceManageTest::LoadFile(const std::vector<uint8_t>& bytes) {
    // SetUp has already loaded a tree, so that one is dropped first and the new bytes are read
    // from disk by the same LoadTree call.
    Tree().UnloadTree();
    const auto path = ConfigFolder() / "rgn_dev.bin";
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(platform::os::WriteFileAtomic(path, bytes));
    ASSERT_EQ(Tree().LoadTree(), 1);
}

void DeviceManageTest::Open() {
    main = std::make_unique<CStandInMain>();
    ASSERT_TRUE(main->CreateEx(0, nullptr, "main", WS_POPUP, CRect(0, 0, 1280, 1024), nullptr, 0));
    main->ShowWindow(SW_SHOW);
    view = std::make_unique<CTestView>(main.get());
    // Set before Create, so a question the view sends while it is being created can already be
    // answered through the setters.
    main->view = view.get();
    ASSERT_TRUE(view->Create(CDeviceManageDlg::IDD, main.get()));
    view->MoveWindow(0, 0, 1024, 676);
    view->ShowWindow(SW_SHOW);
    view->Relayout(0, 0);
    Settle();
}

void DeviceManageTest::Settle() {
    // Handling one event can post another, so a single pass is not enough. Three passes deliver
    // chains up to that depth; work posted later stays pending.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        platform::ui::ProcessPendingMessages();
    }
}

HTREEITEM DeviceManageTest::Child(CTreeCtrl& tree, HTREEITEM parent, const std::string& label) {
    // Only one level is searched, and with duplicate labels the first sibling wins.
    for (HTREEITEM c = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); c;
         c = tree.GetNextSiblingItem(c))
        if (tree.GetItemText(c) == label)
            return c;
    return nullptr;
}

std::vector<std::string> DeviceManageTest::Labels(CTreeCtrl& tree, HTREEITEM parent) {
    std::vector<std::string> out;
    for (HTREEITEM c = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); c;
         c = tree.GetNextSiblingItem(c))
        out.push_back(tree.GetItemText(c));
    return out;
}

int DeviceManageTest::Image(CTreeCtrl& tree, HTREEITEM item) {
    int image = -1, selected = -1;
    // A null item and a failed lookup both give -1, so a test can compare images without checking
    // the item first.
    if (!item || !tree.GetItemImage(item, image, selected))
        return -1;
    return image;
}

void DeviceManageTest::RightClick(CTreeCtrl& tree, HTREEITEM item, UINT command) {
    CPoint at;
    if (item) {
        // An item under a collapsed parent or scrolled out of view has no usable rectangle, so it
        // is brought into view before being measured.
        tree.EnsureVisible(item);
        CRect r;
        ASSERT_TRUE(tree.GetItemRect(item, &r, TRUE));
        at = r.CenterPoint();
    } else {
        CRect client;
        tree.GetClientRect(&client);
        // Empty space is taken 20 pixels in from the bottom right corner: a 300 x 400 client area
        // gives (280, 380). The items must not reach that far.
        at = CPoint(client.right - 20, client.bottom - 20);
    }
    tree.ClientToScreen(&at);
    // The cursor is put on the same screen point that the message carries, so code that reads
    // either one finds the same item.
    QCursor::setPos(at.x, at.y);
    // The choice must be set before the message is sent, because Hook consumes it while the menu
    // is up.
    m_menuChoice = command;
    tree.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    Settle();
}

void DeviceManageTest::DoubleClick(HTREEITEM item) {
    CTreeCtrl& tree = view->DeviceTree();
    CPoint at(1, 1);
    if (item) {
        tree.EnsureVisible(item);
        CRect r;
        tree.GetItemRect(item, &r, TRUE);
        at = r.CenterPoint();
    } else {
        CRect client;
        tree.GetClientRect(&client);
        at = CPoint(client.right - 20, client.bottom - 20);
    }
    tree.ClientToScreen(&at);
    QCursor::setPos(at.x, at.y);
    // This notification header carries no item and no position, so the cursor placed above is what
    // tells the view where the double click fell.
    NMHDR hdr{tree.GetSafeHwnd(), IDC_DEVMANAGE_DEVICE_TREE, NM_DBLCLK};
    view->SendMessage(WM_NOTIFY, IDC_DEVMANAGE_DEVICE_TREE, reinterpret_cast<LPARAM>(&hdr));
    Settle();
}

std::string DeviceManageTest::Selected(CWnd* dialog, int control) {
    auto* box = dynamic_cast<CComboBox*>(dialog->GetDlgItem(control));
    CString text;
    // A control that is not a drop-down list and a list without a selection both leave the text
    // empty.
    if (box && box->GetCurSel() >= 0)
        box->GetLBText(box->GetCurSel(), text);
    return text;
}

std::vector<std::string> DeviceManageTest::TakeBoxes() {
    std::vector<std::string> out;
    // The list of boxes is kept whole and only the mark moves: with two taken and three shown,
    // this returns the third alone.
    for (size_t i = boxesTaken; i < boxes.size(); ++i)
        out.push_back(boxes[i].text);
    boxesTaken = boxes.size();
    return out;
}

void DeviceManageTest::NextName(const std::string& name) {
    NextDialog([name](CWnd* w) {
        // The area dialog and the rename dialog use different edit controls, so the type of the
        // opened dialog picks the one to fill.
        const int edit = dynamic_cast<CAddAreaDlg*>(w) ? IDC_ADDAREA_NAME : IDC_MODIFYNAME_EDIT;
        w->SetDlgItemText(edit, name);
        w->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return IDCANCEL; // when OK was refused
    });
}

void DeviceManageTest::NextDevice(const DeviceValues& v) {
    NextDialog([v](CWnd* w) {
        // The pointers refer to the lambda's own copy of the values, which is needed because the
        // script runs after NextDevice has returned.
        const std::pair<int, const std::string*> texts[] = {{IDC_ADDDEV_NAME, &v.name},
                                                            {IDC_ADDDEV_ADDRESS, &v.address},
                                                            {IDC_ADDDEV_PORT, &v.port},
                                                            {IDC_ADDDEV_USER, &v.user},
                                                            {IDC_ADDDEV_PASSWORD, &v.password}};
        // An empty value means "leave as opened", so this helper cannot be used to clear a field.
        for (const auto& [id, text] : texts)
            if (!text->empty())
                w->SetDlgItemText(id, *text);
        // Index 0 is a real choice, so a negative index is what leaves the selection alone.
        if (v.channelIndex >= 0)
            dynamic_cast<CComboBox*>(w->GetDlgItem(IDC_ADDDEV_CHANNELS))->SetCurSel(v.channelIndex);
        if (v.kind >= 0)
            dynamic_cast<CComboBox*>(w->GetDlgItem(IDC_ADDDEV_KIND))->SetCurSel(v.kind);
        w->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADDDEV_OK, BN_CLICKED), 0);
        return IDCANCEL;
    });
}

std::optional<int> DeviceManageTest::Hook(platform::ui::ModalRequest& r) {
    using Kind = platform::ui::ModalRequest::Kind;
    // Separators are not recorded, so positions in the stored list count commands only; grayed
    // entries are kept but marked as not enabled.
    if (r.kind == Kind::PopupMenu) {
        std::vector<Offered> offered;
        for (const CMenu::Item& item : r.menu->Items())
            if (!(item.flags & MF_SEPARATOR))
                offered.push_back({item.id, !(item.flags & MF_GRAYED)});
        menus.push_back(offered);
        // The choice is reset as it is used, so a later menu that no RightClick prepared chooses
        // nothing.
        return std::exchange(m_menuChoice, 0);
    }
    if (r.kind == Kind::FileDialog) {
        proposed.push_back(r.path);
        // A queued empty path is used up by the dialog it cancels. With {"", "a.bin"} the first
        // dialog is cancelled and the second gets a.bin.
        if (files.empty() || files.front().empty()) {
            if (!files.empty())
                files.pop_front();
            return IDCANCEL;
        }
        r.path = files.front();
        files.pop_front();
        return IDOK;
    }
    return Reply(r);
}

} // namespace devmanage_tests
