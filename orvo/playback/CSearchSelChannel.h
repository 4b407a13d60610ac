#pragma once
/**
 * CSearchSelChannel (template 436): the tree of areas, devices and channels
 * of the playback views. The operator ticks the channels to search or play,
 * all of one device (an NVR: one channel). A click on a device or channel is
 * passed to the main window as NM_CLICK from tree 1012; a new tick posts
 * WM_SEARCH_CHANNEL_SELECTED with the ticked device. Timer 1 (2000 ms) keeps
 * the device icons showing who is online. The tick bookkeeping (device and
 * count) always matches the ticks, Clear included. GUI thread.
 */
#include <cstdint>
#include <memory>

#include "SearchPanelRules.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CTreeCtrl.h"

constexpr int IDC_CHANNEL_TREE = 1012;
constexpr UINT ID_SEARCH_TREE_ALL = 32899, ID_SEARCH_TREE_CLEAR = 32901;

class CSearchSelChannel : public CDialog {
public:
    enum { IDD = 436 };
    static constexpr UINT kOnlineTimer = 1, kOnlineMs = 2000;
    enum Image { kArea = 0, kDeviceOffline = 1, kDeviceOnline = 2, kChannel = 3 };

    explicit CSearchSelChannel(CWnd* parent = nullptr);
    ~CSearchSelChannel() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override;

    void LoadTree();
    /** Fits the tree to the panel (the argument, the window's growth, is not used). */
    void Resize(int growthHeight = 0);
    /** The channel ids of the ticked channels in tree order, at most max. */
    int GetCheckedChannels(uint32_t* out, int max) const;
    uint32_t GetSelectedDevice() const { return m_clickedDevice; }
    /** The main window's full screen during a playback (kept, nothing else). */
    void SetFullScreen(int on) { m_fullScreen = on; }
    void Relayout(int, int) { Resize(); }
    void Relayout(CSize) { Resize(); }

    // The click rules after the tree's hit test (the handlers and tests call them).
    /** A click on item; onCheckBox: its state icon was hit and the tree has toggled it. */
    void ItemClicked(HTREEITEM item, bool onCheckBox);
    void ItemDoubleClicked(HTREEITEM item);
    /** A right click on item: the device menu for a device. */
    void ItemRightClicked(HTREEITEM item, CPoint screen);

    ChannelTicks Ticks() const { return m_ticks; }
    CTreeCtrl& Tree() { return m_tree; }
    /** The item whose data is id (depth first), null when none. */
    HTREEITEM FindItem(uintptr_t id) const;

    DECLARE_MESSAGE_MAP()

protected:
    void OnTreeClick(NMHDR* hdr, LRESULT* result);
    void OnTreeDoubleClick(NMHDR* hdr, LRESULT* result);
    void OnTreeRightClick(NMHDR* hdr, LRESULT* result);
    void OnSelectAll();
    void OnClear();
    void OnTimer(UINT_PTR id);
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    int ImageOf(HTREEITEM item) const;
    uint32_t DeviceOf(HTREEITEM item) const;
    void PassClick(NMHDR* hdr);
    void UntickAllBut(HTREEITEM keep, HTREEITEM onlyUnder);
    void RefreshOnlineIcons();

    uint32_t m_clickedDevice = 0;
    ChannelTicks m_ticks;
    CTreeCtrl m_tree;
    std::unique_ptr<CImageList> m_images;
    CBrush m_brush;
    int m_fullScreen = 0;
    NMHDR m_lastHeader{};
};
