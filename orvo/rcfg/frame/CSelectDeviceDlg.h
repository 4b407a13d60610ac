#pragma once
/**
 * CSelectDeviceDlg (template 373, "Select Device"): the configuration view's
 * left-hand tree of areas and devices. Icons: 0 area, 1 device offline, 2
 * online, 3 online and the marked device (the one last opened or chosen with
 * Enter). Timer 1 refreshes the device icons every 2 s (it stops at the first
 * device that has no item, until RefreshTree). A double-click on a device
 * makes it the configuration device and sends WM_RCFG_OPEN_DEVICE to the
 * parent; on nothing it shows text 832.
 */
#include "IConfigDeviceCalls.h"

#include "platform/ui/CBitmap.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CTreeCtrl.h"

constexpr int IDC_SELECT_DEVICE_TREE = 1096;

class CSelectDeviceDlg : public CDialog {
public:
    enum { IDD = 373 };
    enum Image { kImageArea = 0, kImageOffline = 1, kImageOnline = 2, kImageMarked = 3 };

    explicit CSelectDeviceDlg(IConfigDeviceCalls* calls);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    /** Enter: marks the device item, opens nothing. */
    void OnOK() override;
    void OnCancel() override {}

    /** 290 pixels wide, the panel's own height, whatever the arguments. */
    void LayoutTree(int cx, int cy);
    /** Rebuilds the tree from a fresh node list; nothing selected after. */
    void RefreshTree();
    /** One pass of the status timer. */
    void UpdateDeviceIcons();
    void OnTreeDoubleClick();

    CTreeCtrl& Tree() { return m_tree; }
    uint32_t MarkedDevice() const { return m_marked; }
    /** The item whose data is the node id (depth first from the root), or null. */
    HTREEITEM FindItem(uint32_t nodeId) const;

    DECLARE_MESSAGE_MAP()

protected:
    void BuildTree();
    HTREEITEM FindBelow(HTREEITEM first, uint32_t nodeId) const;
    bool IsDeviceItem(HTREEITEM item) const;
    void OnTimer(UINT_PTR id);
    void OnDblClk(NMHDR*, LRESULT* result);
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);

    IConfigDeviceCalls* m_calls;
    CTreeCtrl m_tree;
    CImageList m_images;
    CBitmap m_scrollSkin;
    CBrush m_brush;
    CButtonST m_ok, m_cancel;
    uint32_t m_marked = 0;
};
