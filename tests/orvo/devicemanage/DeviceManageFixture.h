#pragma once
// The device management view under test: the administration fixture (program
// folder, user and log databases, modal hook, log rows) with the tree manager
// loaded from the program folder, a stand-in main window that answers the
// view's questions and keeps them in order, and the view inside it on the
// offscreen 1280 x 1024 screen. Right clicks go through the real tree
// notification with the cursor over an item; the pop-up menus are answered by
// the hook, which keeps what each offered. File dialogs are answered with a
// path the test names.
#include "common/Waiting.h"
#include "orvo/devices/AdminUiFixture.h"
#include "orvo/devices/CAddAreaDlg.h"
#include "orvo/devices/CAddDeviceDlg.h"
#include "orvo/devices/CDeviceManageDlg.h"
#include "orvo/devices/CModifyChannelDlg.h"
#include "orvo/devicetree/TreeFileBuilder.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/mainwnd/MainMessages.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/WindowRegistry.h"

#include <deque>
#include <set>

namespace devmanage_tests {

/** The main window as the view sees it. */
class CStandInMain : public CWnd {
public:
    std::set<uint32_t> openNodes, openGroups;
    /** "node <id>", "group <id>", "removed <id>" in the order they came. */
    std::vector<std::string> asked;
    /** Answer through the view's setters (as the main window does), not as the result. */
    bool answerBySetter = false;
    CDeviceManageDlg* view = nullptr;

    LRESULT OnDevicePreviewed(WPARAM, LPARAM id);
    LRESULT OnGroupPreviewed(WPARAM, LPARAM id);
    LRESULT OnDeviceRemoved(WPARAM id, LPARAM);
    DECLARE_MESSAGE_MAP()
};

/** The view with the device status under the test's control. */
class CTestView : public CDeviceManageDlg {
public:
    using CDeviceManageDlg::CDeviceManageDlg;
    std::set<uint32_t> online;
    bool realStatus = false; ///< ask the manager (sessions of the simulators)
    void Refresh() { RefreshStatus(); }

protected:
    bool IsDeviceOnline(uint32_t id) override {
        return realStatus ? CDeviceManageDlg::IsDeviceOnline(id) : online.count(id) != 0;
    }
};

/** One offered entry of a pop-up menu: its command and whether it can be chosen. */
struct Offered {
    UINT id;
    bool enabled;
    bool operator==(const Offered&) const = default;
};

class DeviceManageTest : public admin_tests::AdminUiTest {
public:
    /** Delivers what is pending (Qt events, posted messages, due timers). */
    static void Settle();

protected:
    void SetUp() override;
    void TearDown() override;

    /** Replaces the tree file by bytes and loads it (before Open). */
    void LoadFile(const std::vector<uint8_t>& bytes);
    void Open();
    CDeviceTreeManager& Tree() { return *CDeviceTreeManager::Instance(); }

    HTREEITEM Item(uint32_t nodeId) { return view->NodeItem(nodeId); }
    /** The device tree item with this label below parent (the top level for null). */
    HTREEITEM Child(CTreeCtrl& tree, HTREEITEM parent, const std::string& label);
    /** The labels of the children of parent (the top level for null). */
    std::vector<std::string> Labels(CTreeCtrl& tree, HTREEITEM parent);
    /** Right click on item (null: on empty space below the items) and choose command
     *  (0: choose nothing). */
    void RightClick(CTreeCtrl& tree, HTREEITEM item, UINT command);
    void DoubleClick(HTREEITEM item);
    void Click(int control) { AdminUiTest::Click(*view, control); }
    /** The texts of the boxes shown since the last call. */
    std::vector<std::string> TakeBoxes();
    int Image(CTreeCtrl& tree, HTREEITEM item);
    /** The selected entry of a drop-down list; empty with none. */
    static std::string Selected(CWnd* dialog, int control);
    static std::string TextOf(CWnd* dialog, int control) {
        CString text;
        dialog->GetDlgItemText(control, text);
        return text;
    }

    /** Answers the next dialog of the view (a name dialog or the device dialog) with a script;
     *  the script's result ends the dialog when it is still open. */
    void NextDialog(std::function<int(CWnd*)> script) { m_scripts.push_back(std::move(script)); }
    /** A name dialog (area, channel, group) that takes name and presses OK. */
    void NextName(const std::string& name);
    /** The device dialog filled with these values (empty: as it opened) and OK. */
    struct DeviceValues {
        std::string name{}, address{}, port{}, user{}, password{};
        int channelIndex = -1, kind = -1;
    };
    void NextDevice(const DeviceValues& values);

    std::unique_ptr<CStandInMain> main;
    std::unique_ptr<CTestView> view;
    /** The entries of the pop-ups shown, one list per menu. */
    std::vector<std::vector<Offered>> menus;
    /** Paths the file dialogs answer with, in order; an empty one cancels. */
    std::deque<std::string> files;
    /** The names the file dialogs proposed. */
    std::vector<std::string> proposed;
    size_t boxesTaken = 0;
    /** Dialogs of the view opened so far (not counting message boxes). */
    int dialogsOpened = 0;

private:
    std::optional<int> Hook(platform::ui::ModalRequest& r);
    std::deque<std::function<int(CWnd*)>> m_scripts;
    UINT m_menuChoice = 0;
};

// north { inner { dvr: 4 channels stored out of order }, gappy: 4 channels of
// which it owns numbers 0 and 2 }, south { none: no entries at all }; group
// yard holds dvr's first channel and gappy's third.
constexpr uint32_t kNorth = 300, kInner = 301, kSouth = 302, kDvr = 500, kGappy = 501, kNone = 502,
                   kYard = 200;
constexpr uint32_t kDvrFirst = 1, kGappyThird = 5;

inline std::vector<uint8_t> ViewTreeFile() {
    using tree_file_test::Builder;
    Builder b;
    b.Header(4096, 3, 3, 1);
    b.Channel(kDvr, 0, 2, "c3");
    b.Channel(kDvr, kDvrFirst, 0, "c1");
    b.Channel(kDvr, 2, 3, "c4");
    b.Channel(kDvr, 3, 1, "c2");
    b.Channel(kGappy, 4, 0, "x1");
    b.Channel(kGappy, kGappyThird, 2, "x3");
    b.FreeChannels(4090);
    b.Region(kNorth, 0, "north");
    b.Region(kInner, kNorth, "inner");
    b.Region(kSouth, 0, "south");
    b.Device(kDvr, kInner, 5050, 4, "10.0.0.1", "admin", "pw", "dvr", 0);
    b.Device(kGappy, kNorth, 5051, 4, "10.0.0.2", "admin", "pw", "gappy", 0);
    b.Device(kNone, kSouth, 5052, 1, "10.0.0.3", "admin", "pw", "none", 1);
    b.Group(kYard, {kDvrFirst, kGappyThird}, "yard");
    return b.Bytes();
}

class ViewTest : public DeviceManageTest {
protected:
    void SetUp() override {
        DeviceManageTest::SetUp();
        LoadFile(ViewTreeFile());
        Open();
        view->online = {kDvr, kGappy, kNone};
    }
    CTreeCtrl& Devices() { return view->DeviceTree(); }
    CTreeCtrl& Groups() { return view->GroupTree(); }
    HTREEITEM Channel(uint32_t device, const std::string& label) {
        return Child(Devices(), Item(device), label);
    }
    HTREEITEM GroupItem(const std::string& label) { return Child(Groups(), nullptr, label); }
    std::vector<uint8_t> FileBytes() {
        std::vector<uint8_t> bytes;
        platform::os::ReadWholeFile(ConfigFolder() / "rgn_dev.bin", &bytes);
        return bytes;
    }
    bool Expanded(HTREEITEM item) {
        return (Devices().GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    }
};

} // namespace devmanage_tests
