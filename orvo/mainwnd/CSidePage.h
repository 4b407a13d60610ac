#pragma once
/**
 * What the two pages of the side panel (CListPage, CGroupPage) share: a tree
 * whose channel items show in the video windows, the window-item table (entry
 * n is the channel item shown in window n), the hidden recording mark in the
 * items' state-image bits with the count of marked items, the queries and
 * state calls the main window makes through the sheet, freeing a window
 * before it is reused, closing every stream, the question before the page is
 * shown, and dragging an item onto a video window.
 *
 * The table keeps 4096 entries, but only windows 0 to 127 are ever set, so
 * every scan stops at 128. FindItemByData from the first top-level item is
 * answered from an index of data word to first item in tree order, kept in
 * step with every build, so the status poll stays cheap.
 *
 * The pages sit in the sheet, whose parent is the main window; messages go to
 * it, and the record folder and the video area's hit test come from it.
 * GUI thread only.
 */
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "MainWindowData.h"
#include "orvo/engine/DeviceTreeRecords.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CTreeCtrl.h"

class CKelmUIDlg;

class CSidePage : public CDialog {
public:
    static constexpr int kWindowItems = 4096;
    static constexpr COLORREF kBackground = RGB(0xCD, 0xCD, 0xCD);
    static constexpr UINT kPollTimer = 1;

    /** The icons of a page's channel items: idle, shown, shown and recording. */
    struct ChannelIcons {
        int idle, shown, recording;
    };
    CSidePage(UINT templateId, ChannelIcons icons) : CDialog(templateId, nullptr), m_icons(icons) {}
    void OnOK() override {}
    /** Esc does nothing. */
    void OnCancel() override {}

    // ---- the calls of the sheet -------------------------------------------------
    void SetAudioWindow(int window) { m_audioWindow = window; }
    void SetFullScreen(BOOL on) { m_fullScreen = on != FALSE; }
    void SetVideoAreaRect(int left, int top, int right, int bottom) {
        m_videoArea = CRect(left, top, right, bottom);
    }
    BOOL IsAnyRecording() const { return m_recordingCount > 0; }
    BOOL IsWindowOpen(int window) const { return ItemOf(window) != nullptr; }
    BOOL IsWindowRecording(int window) const;
    void SwapWindows(int a, int b);
    /** The item of the window back to the idle icon, the entry cleared. */
    void ClearWindow(int window);
    /** The first item of the channel shown in the window; 0 when it has no item. */
    BOOL BindWindow(int window, uint32_t channelId);
    /** 0 not recording, 1 recording, 2 idle icon, 3 shown icon. */
    void SetChannelState(uint32_t channelId, int state);
    /** Closes every stream bound to a layout port and clears the window items. */
    void CloseAllPreviews();
    /** The first item from start (depth first, then its following siblings)
     *  whose data word is data; null when none or start is null. */
    HTREEITEM FindItemByData(HTREEITEM start, uint32_t data) const;
    /** Sizes the tree to the page; the arguments are not read. */
    int ResizeTree(int cx, int cy);

    // ---- what tests and the screens look at --------------------------------------
    CTreeCtrl& Tree() { return m_tree; }
    HTREEITEM WindowItem(int window) const { return ItemOf(window); }
    int RecordingCount() const { return m_recordingCount; }
    int AudioWindow() const { return m_audioWindow; }
    BOOL FullScreen() const { return m_fullScreen; }
    CRect VideoAreaRect() const { return m_videoArea; }
    int ItemIcon(HTREEITEM item) const;
    void SetIcon(HTREEITEM item, int icon);
    bool IsDragging() const { return m_dragging; }
    /** The cursor the last drag move chose (IDC_NO or IDC_ARROW). */
    int DragCursor() const { return m_dragCursor; }
    int MenuRadioIndex() const { return m_menuRadioIndex; }

    DECLARE_MESSAGE_MAP()

protected:
    /** The main window (the sheet's parent); null outside one. */
    CKelmUIDlg* Main() const;
    /** Sends or posts to the main window; nothing outside one. */
    LRESULT SendMain(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void PostMain(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    /** The selected video window; the top-left window of the page shown when
     *  none is selected. */
    int TargetWindow() const;
    std::string RecordFolder() const;
    uint32_t RecordFileMinutes() const;

    /** The image list of the icons (16 x 16, 24-bit, the page's background). */
    void CreateImageList(std::initializer_list<UINT> iconIds);
    void ApplyTreeLooks();
    /** Deletes every item, the window items and the index. */
    void ClearTree();
    /** Inserts an item and indexes its data word (first item per word). */
    HTREEITEM AddItem(const char* text, int icon, uint32_t data, HTREEITEM parent);
    HTREEITEM ItemOf(int window) const;
    void SetItemOf(int window, HTREEITEM item);
    /** The first window showing the item, -1 when none. */
    int WindowOf(HTREEITEM item) const;
    uint32_t ItemData(HTREEITEM item) const {
        return static_cast<uint32_t>(m_tree.GetItemData(item));
    }
    bool Marked(HTREEITEM item) const { return item && m_tree.GetCheck(item); }
    /** Counts the marks again (after a rebuild, marks can vanish with their items). */
    void RecountMarks();
    /** The tree's item under the cursor (on its icon, label or state area), selected. */
    HTREEITEM HitItemUnderCursor();

    /** Rebuilds the tree keeping window bindings and marks by channel id: each
     *  window is bound again to the first item of its channel. */
    template <class Build> void RebuildKeepingWindows(Build build);
    /** After a channel item was inserted in a rebuild. */
    void RebindAfterInsert(HTREEITEM item);

    /** The question before the page is shown instead of the other one: asked
     *  (textId) only when the cursor is over the side panel below y 69, the
     *  video area is not in full screen and some window shows a stream. On OK
     *  the main window hears that all windows close. */
    BOOL ConfirmShow(int textId);
    /** Asks 940 (parent the page); true on OK. */
    bool AskStopRecording();
    /** Stops the recording of a marked item; a failure shows 867 and gives false. */
    bool StopItemRecording(HTREEITEM item);
    /** Step A: frees window w (asking first when asked is false and it records);
     *  false when the command is to end. *freed tells whether a window was freed. */
    bool FreeWindow(int w, bool ask, bool* freed);
    /** count windows from w0 on, after window 127 window 0, each at most once. */
    static std::vector<int> WindowsFrom(int w0, int count);
    /** Frees the target windows, then every other window whose item belongs to
     *  what opens (one recording question for all of them first); false when
     *  the operator refused or a window could not be freed. */
    bool FreeWindowsFor(const std::vector<int>& targets,
                        const std::function<bool(HTREEITEM)>& belongs);
    /** The channel record of an item's channel id; false when none. */
    bool ChannelOf(HTREEITEM item, ChannelRecord* out) const;
    /** The close of a stream switch: a marked channel's recording is stopped
     *  first (whether the close would end it is the device library's matter),
     *  then the stream is closed. */
    void CloseForReopen(HTREEITEM item);
    /** After the reopen of a stream switch: a marked channel records again after
     *  a successful reopen; it loses its mark after a failed reopen or start. */
    void KeepRecordingAfterReopen(HTREEITEM item, bool reopened);
    /** "All to main/sub stream": every shown channel that belongs (by the
     *  page's rule) and is on the other stream is reopened on stream, its
     *  recording kept; the sound window follows; queued input is dropped after.
     *  Gives the number of channels switched. */
    int SwitchShownToStream(uint32_t stream, const std::function<bool(HTREEITEM)>& belongs);
    /** Shows a message box with a language text. */
    static void Tell(int textId);
    /** The page's log row. */
    static void Log(int minorType, const std::string& content);
    static std::string Text(int id);

    // ---- drag and drop ------------------------------------------------------------
    /** Starts a drag of item (already checked by the page). */
    void BeginItemDrag(HTREEITEM item, CPoint treePoint);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    /** The drop of the selected item at window h (after the hit test and the
     *  selection of h). Returns whether the default handling follows. */
    virtual void DropOnWindow(HTREEITEM item, int h) = 0;

    void OnDestroy();

    ChannelIcons m_icons;
    CTreeCtrl m_tree;
    std::unique_ptr<CImageList> m_imageList;
    std::array<HTREEITEM, kWindowItems> m_windowItems{};
    std::unordered_map<uint32_t, HTREEITEM> m_index;
    int m_recordingCount = 0;
    int m_menuRadioIndex = -1;
    int m_audioWindow = -1;
    bool m_fullScreen = false;
    bool m_dragging = false;
    int m_dragCursor = IDC_NO;
    CRect m_videoArea;
    // The windows of a rebuild: shown[n] and recording[n] channel ids, -1 for none.
    std::array<int32_t, kVideoWindowCount> m_shownBefore{}, m_recordingBefore{};
};

template <class Build> void CSidePage::RebuildKeepingWindows(Build build) {
    m_shownBefore.fill(-1);
    m_recordingBefore.fill(-1);
    for (int n = 0; n < kVideoWindowCount; ++n)
        if (HTREEITEM item = ItemOf(n)) {
            m_shownBefore[n] = static_cast<int32_t>(ItemData(item));
            if (Marked(item))
                m_recordingBefore[n] = m_shownBefore[n];
        }
    ClearTree();
    ApplyTreeLooks();
    build();
    m_shownBefore.fill(-1);
    m_recordingBefore.fill(-1);
    RecountMarks();
    if (HTREEITEM root = m_tree.GetRootItem())
        m_tree.EnsureVisible(root);
}
