#pragma once
/**
 * CDeviceManageDlg (template 319): the main window's device management view.
 * On the left the device tree of areas, devices and channels (control 1096),
 * on the right the channel groups (1013); between them "=>>" and "<<=" move a
 * channel into or out of a group, "Import" and "Export" load and save the
 * device list.
 *
 * The data belongs to CDeviceTreeManager, which saves config/rgn_dev.bin after
 * every change. The view keeps no copy: an item's image is its kind and its
 * data the node, group or channel id. It mirrors each successful edit in its
 * trees, raises the changed flags the main window takes when it switches
 * views, and writes one operation-log row per edit. Before an edit of
 * something the side panel may have open it asks its parent, the main window
 * (WM_QUERY_DEVICE_PREVIEWED, WM_QUERY_GROUP_PREVIEWED: the answer comes back
 * through SetDeviceOpenAnswer / SetGroupOpenAnswer or as the message's
 * result), and announces devices that are not logged in (WM_DEVICE_REMOVED).
 * Every command needs RIGHT_DEVICE_MANAGE.
 *
 * Files: CDeviceManageDlg.cpp the frame (trees, fill, menus, status refresh,
 * layout, questions, log rows); _Areas.cpp, _Devices.cpp, _Groups.cpp and
 * _Files.cpp the commands. GUI thread only.
 */
#include <memory>
#include <unordered_map>
#include <vector>

#include "LanSearchReplies.h"
#include "PreviewGuard.h"
#include "orvo/engine/DeviceTreeRecords.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CTreeCtrl.h"

class CDeviceTreeManager;

constexpr int IDC_DEVMANAGE_DEVICE_TREE = 1096, IDC_DEVMANAGE_GROUP_TREE = 1013,
              IDC_DEVMANAGE_ADD_TO_GROUP = 1098, IDC_DEVMANAGE_REMOVE_FROM_GROUP = 1099,
              IDC_DEVMANAGE_IMPORT = 1100, IDC_DEVMANAGE_EXPORT = 1101;

// Commands of menu 129's tree pop-ups.
constexpr UINT ID_DEVMANAGE_ADD_AREA = 32817, ID_DEVMANAGE_ADD_DEVICE = 32821,
               ID_DEVMANAGE_MODIFY_AREA = 32824, ID_DEVMANAGE_DELETE_AREA = 32825,
               ID_DEVMANAGE_MODIFY_DEVICE = 32826, ID_DEVMANAGE_MODIFY_CHANNEL = 32828,
               ID_DEVMANAGE_DELETE_DEVICE = 32829, ID_DEVMANAGE_ADD_GROUP = 32860,
               ID_DEVMANAGE_MODIFY_GROUP = 32861, ID_DEVMANAGE_DELETE_GROUP = 32862,
               ID_DEVMANAGE_DELETE_GROUP_CHANNEL = 32863;

// Images of the device tree (also the item's kind) and of the group tree.
constexpr int TREE_IMG_AREA = 0, TREE_IMG_DEVICE_OFFLINE = 1, TREE_IMG_DEVICE_ONLINE = 2,
              TREE_IMG_CHANNEL = 3;
constexpr int GROUP_IMG_GROUP = 0, GROUP_IMG_CHANNEL = 1;

class CDeviceManageDlg : public CDialog, private PreviewQuestions {
public:
    enum { IDD = 319 };
    /** The status refresh's timer and period. */
    static constexpr UINT_PTR kStatusTimer = 1;
    static constexpr UINT kStatusPeriodMs = 2000;
    /** Menu 129's pop-ups by item kind. */
    static constexpr int kAreaMenu = 2, kDeviceMenu = 3, kChannelMenu = 4, kGroupMenu = 5,
                         kGroupChannelMenu = 6;

    explicit CDeviceManageDlg(CWnd* parent = nullptr);
    ~CDeviceManageDlg() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    /** Esc: the main window's own cancel path; the view never closes itself. */
    void OnCancel() override;

    /** Lays the trees and buttons out in the client area; the arguments are not used. */
    void Relayout(int cx, int cy);
    void Relayout(CSize growth) { Relayout(growth.cx, growth.cy); }
    /** The changed flags, read and cleared by the main window. */
    BOOL TakeDeviceTreeChanged();
    BOOL TakeGroupTreeChanged();
    /** The main window's answers to the questions, given while it handles them. */
    void SetDeviceOpenAnswer(BOOL open) { m_deviceOpenAnswer = open; }
    void SetGroupOpenAnswer(BOOL open) { m_groupOpenAnswer = open; }

    /** Adds a device found on the LAN below the area "Add Device" was chosen on,
     *  with its channel items: 1, or 0 when the manager refused it (nothing changes). */
    int AddFoundDevice(FoundDeviceRecord record);
    /** The channel items in the device tree. */
    int ChannelTotal() const { return m_channelTotal; }

    /** The device tree item whose data is data, searched depth first from start
     *  (start, its following siblings and their descendants); null when none. */
    HTREEITEM FindItemByData(HTREEITEM start, DWORD data) const;
    /** Adds the channel count of every device item at or below item to *total. */
    void CountChannelsBelow(HTREEITEM item, int* total) const;
    /** The item an area or device id has now (the index kept with the tree); null when none. */
    HTREEITEM NodeItem(uint32_t nodeId) const;

    CTreeCtrl& DeviceTree() { return m_deviceTree; }
    CTreeCtrl& GroupTree() { return m_groupTree; }
    HTREEITEM ContextItem() const { return m_contextItem; }
    HTREEITEM LastGroupItem() const { return m_lastGroupItem; }
    /** Images set by status refreshes so far (only changed images are set). */
    int ImageChanges() const { return m_imageChanges; }

    DECLARE_MESSAGE_MAP()

protected:
    // Frame (CDeviceManageDlg.cpp).
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnDeviceTreeRClick(NMHDR* hdr, LRESULT* result);
    void OnGroupTreeRClick(NMHDR* hdr, LRESULT* result);
    void OnGroupTreeDblClk(NMHDR* hdr, LRESULT* result) { *result = 0; }
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    /** Fills the device tree from a node list (each node after its parent): an item goes
     *  below the map's item of its parent (the top level without one) and enters the map. */
    void FillDeviceTree(const std::vector<TreeNodeEntry>& nodes,
                        std::unordered_map<uint32_t, HTREEITEM>& map);
    /** Empties and refills the device tree from the manager (m_channelTotal from 0). */
    void RefillDeviceTree();
    void ReloadGroupTree();
    /** The status refresh: each device item's image after the device's status. */
    void RefreshStatus();
    /** Appends a device item and its channel items (one per entry it owns) below parent. */
    HTREEITEM InsertDeviceItem(HTREEITEM parent, uint32_t deviceId, const char* name);
    /** Deletes an item of the device tree with its subtree, keeping the index and
     *  m_contextItem in step. */
    void DeleteDeviceTreeItem(HTREEITEM item);
    void ForgetIndexBelow(HTREEITEM item);
    /** Deletes a group or a group's channel item, forgetting it where it is named. */
    void DeleteGroupTreeItem(HTREEITEM item);
    /** The item a right or double click chose, selected, and its label. */
    void SetContext(HTREEITEM item, bool inGroups);
    void ForgetContext();
    int ItemImage(const CTreeCtrl& tree, HTREEITEM item) const;
    /** Pops up a pop-up of menu 129 at the cursor; greyed lists commands not offered. */
    void TrackTreeMenu(int popup, std::initializer_list<UINT> greyed);
    static void WriteOperationLog(const std::string& content);

    // The questions to the main window (PreviewQuestions).
    bool IsNodePreviewed(uint32_t nodeId) override;
    bool IsGroupPreviewed(uint32_t groupId) override;
    void DeviceRemoved(uint32_t deviceId) override;
    /** The device's status from the manager; the status refresh uses it too. */
    bool IsDeviceOnline(uint32_t deviceId) override;
    /** Shows a guard's refusal (780 or 779); true when the edit may go on. */
    bool PreviewAllows(PreviewVerdict verdict);

    // Areas (CDeviceManageDlg_Areas.cpp).
    void OnAddArea();
    void OnModifyArea();
    void OnDeleteArea();
    // Devices and channels (CDeviceManageDlg_Devices.cpp).
    void OnAddDevice();
    void OnModifyDevice();
    void OnDeleteDevice();
    void OnModifyChannel();
    void OnDeviceTreeDblClk(NMHDR* hdr, LRESULT* result);
    // Groups (CDeviceManageDlg_Groups.cpp).
    void OnAddGroup();
    void OnModifyGroup();
    void OnDeleteGroup();
    void OnDeleteGroupChannel();
    void OnAddToGroup();
    void OnRemoveFromGroup();
    /** "<<=" and "Delete Channel" from the group question on. */
    void RemoveGroupChannel(HTREEITEM channelItem);
    // The device list file (CDeviceManageDlg_Files.cpp).
    void OnExport();
    void OnImport();

    CString m_contextText;
    HTREEITEM m_contextItem = nullptr;
    bool m_contextInGroups = false; ///< m_contextItem is an item of the group tree
    BOOL m_deviceTreeChanged = FALSE;
    BOOL m_groupTreeChanged = FALSE;
    CBrush m_bkBrush;
    CBitmap m_scrollSkin;
    HTREEITEM m_lastGroupItem = nullptr;
    CTreeCtrl m_deviceTree;
    CTreeCtrl m_groupTree;
    std::unique_ptr<CImageList> m_deviceImages;
    std::unique_ptr<CImageList> m_groupImages;
    CDeviceTreeManager* m_treeManager = nullptr;
    int m_channelTotal = 0;
    CButtonST m_btnAddToGroup;
    CButtonST m_btnRemoveFromGroup;
    BOOL m_groupOpenAnswer = FALSE;
    BOOL m_deviceOpenAnswer = FALSE;
    CButtonST m_btnImport;
    CButtonST m_btnExport;
    /** Area and device ids to their items, kept in step with the device tree. */
    std::unordered_map<uint32_t, HTREEITEM> m_nodeItems;
    int m_imageChanges = 0;
};
