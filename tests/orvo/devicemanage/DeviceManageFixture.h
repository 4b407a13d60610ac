#pragma once
// The device management view under test: the administration fixture (program
// folder, user and log databases, modal hook, log rows) with the tree manager
// loaded from the program folder, a stand-in main window that answers the
// view's questions and keeps them in order, and the view inside it on the
// offscreen 1280 x 1024 screen. Right clicks go through the real tree
// notification with the cursor over an item; the pop-up menus are answered by
// the hook, which keeps what each offered. File dialogs are answered with a
// path the test names.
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
    static void Settle();

    /** Answers the next dialog of the view (a name dialog or the device dialog) with a script;
     *  the script's result ends the dialog when it is still open. */
    void NextDialog(std::function<int(CWnd*)> script) { m_scripts.push_back(std::move(script)); }
    /** A name dialog (area, channel, group) that takes name and presses OK. */
    void NextName(const std::string& name);
    /** The device dialog filled with these values (empty: as it opened) and OK. */
    struct DeviceValues {
        std::string name, address, port, user, password;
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

private:
    std::optional<int> Hook(platform::ui::ModalRequest& r);
    std::deque<std::function<int(CWnd*)>> m_scripts;
    UINT m_menuChoice = 0;
};

} // namespace devmanage_tests
