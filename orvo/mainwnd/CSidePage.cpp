/*
 * Ties a tree of channels to the video windows that show them: m_windowItems says which item is in
 * which window, an item's check is its recording mark, and m_recordingCount counts the marks. A
 * build empties the tree with ClearTree, adds items with AddItem and gives windows back with
 * RebindAfterInsert; RecountMarks then sets the count. Before a window is reused, FreeWindow stops
 * the recording, closes the stream and clears the entry, in that order. Stream and record calls go
 * out through side_bus, and the main window is told by message.
 */
#include "CSidePage.h"

#include <algorithm>

#include "CKelmUIDlg.h"
#include "MainMessages.h"
#include "QueuedInput.h"
#include "SidePanelBus.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/engine/OperationLog.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/WinApi.h"

#include <castrel/Castrel.h>
#include <fennick/Fennick.h>

#include <vector>

BEGIN_MESSAGE_MAP(CSidePage, CDialog)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_DESTROY()
END_MESSAGE_MAP()

std::string CSidePage::Text(int id) {
    return CLangTable::Instance()->GetText(id);
}

void CSidePage::Tell(int textId) {
    AfxMessageBox(Text(textId).c_str());
}

void CSidePage::Log(int minorType, const std::string& content) {
    ::WriteOperationLog(LOG_MAJOR_OPERATE, minorType, content);
}

// The cast gives null when the page does not sit in a sheet inside the main window, so callers
// test the result before using it.
CKelmUIDlg* CSidePage::Main() const {
    CWnd* sheet = GetParent();
    return sheet ? dynamic_cast<CKelmUIDlg*>(sheet->GetParent()) : nullptr;
}

LRESULT CSidePage::SendMain(UINT message, WPARAM wParam, LPARAM lParam) const {
    CKelmUIDlg* main = Main();
    return main && main->GetSafeHwnd() ? main->SendMessage(message, wParam, lParam) : 0;
}

void CSidePage::PostMain(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (CKelmUIDlg* main = Main(); main && main->GetSafeHwnd())
        main->PostMessage(message, wParam, lParam);
}

int CSidePage::TargetWindow() const {
    const int32_t selected = CSelectedWindow::Instance().GetIndex();
    if (selected >= 0 && selected < kVideoWindowCount)
        return selected;
    // No window selected: the top-left window of the page shown.
    _display_port ports[kVideoWindowCount] = {};
    // Example: window 0 is hidden (width 0), window 4 is at x 0, y 0 and window 5 at x 400, y 0.
    // Window 4 replaces the empty start value, and window 5 has the same y but a larger x, so 4 is
    // returned. With no visible port the result is 0.
    const int32_t count = LAYOUT_GetLayoutInfo(ports, kVideoWindowCount);
    int best = 0;
    for (int32_t i = 0; i < count && i < kVideoWindowCount; ++i)
        if (ports[i].width > 0 && ports[i].layer == 0) {
            const _display_port& b = ports[best];
            if (b.width == 0 || ports[i].y < b.y || (ports[i].y == b.y && ports[i].x < b.x))
                best = i;
        }
    return best;
}

std::string CSidePage::RecordFolder() const {
    CKelmUIDlg* main = Main();
    return main ? std::string(main->App().RecordFolder) : std::string();
}

uint32_t CSidePage::RecordFileMinutes() const {
    CKelmUIDlg* main = Main();
    return main ? static_cast<uint32_t>(main->App().RecordFileMinutes) : 0;
}

// ---- tree -------------------------------------------------------------------------

void CSidePage::CreateImageList(std::initializer_list<UINT> iconIds) {
    m_imageList = std::make_unique<CImageList>();
    const int n = static_cast<int>(iconIds.size());
    m_imageList->Create(16, 16, ILC_COLOR24, n, n);
    // The list is made without a mask, so the background colour has to be set before the icons are
    // added. An icon's place in iconIds is the index that SetIcon and ChannelIcons use.
    m_imageList->SetBkColor(kBackground);
    for (UINT id : iconIds)
        m_imageList->Add(LoadIcon(id));
}

void CSidePage::ApplyTreeLooks() {
    m_tree.SetImageList(m_imageList.get(), TVSIL_NORMAL);
    m_tree.SetBkColor(kBackground);
}

void CSidePage::ClearTree() {
    // The handles die with the items, so the window entries and the index are emptied along with
    // them. m_recordingCount keeps its old value until RecountMarks runs.
    m_windowItems.fill(nullptr);
    m_index.clear();
    m_tree.DeleteAllItems();
}

HTREEITEM CSidePage::AddItem(const char* text, int icon, uint32_t data, HTREEITEM parent) {
    // Items are appended under their parent, so as long as a build adds them from top to bottom,
    // the first one indexed for a word is also the first in tree order.
    HTREEITEM item = m_tree.InsertItem(text, icon, icon, parent ? parent : TVI_ROOT, TVI_LAST);
    m_tree.SetItemData(item, data);
    m_tree.SetCheck(item, FALSE);
    m_index.emplace(data, item); // keeps the first item of each word
    return item;
}

void CSidePage::SetIcon(HTREEITEM item, int icon) {
    if (item)
        m_tree.SetItemImage(item, icon, icon);
}

int CSidePage::ItemIcon(HTREEITEM item) const {
    int image = -1, selected = -1;
    if (!item || !m_tree.GetItemImage(item, image, selected))
        return -1;
    return image;
}

HTREEITEM CSidePage::ItemOf(int window) const {
    return window >= 0 && window < kVideoWindowCount ? m_windowItems[static_cast<size_t>(window)]
                                                     : nullptr;
}

void CSidePage::SetItemOf(int window, HTREEITEM item) {
    if (window >= 0 && window < kVideoWindowCount)
        m_windowItems[static_cast<size_t>(window)] = item;
}

int CSidePage::WindowOf(HTREEITEM item) const {
    for (int n = 0; n < kVideoWindowCount; ++n)
        if (item && m_windowItems[static_cast<size_t>(n)] == item)
            return n;
    return -1;
}

HTREEITEM CSidePage::FindItemByData(HTREEITEM start, uint32_t data) const {
    if (!start)
        return nullptr;
    // Starting at the first top-level item means searching the whole tree, so the index answers
    // and a miss there is final. Any other start is walked, children before the next sibling.
    if (start == m_tree.GetRootItem()) {
        const auto it = m_index.find(data);
        return it == m_index.end() ? nullptr : it->second;
    }
    for (HTREEITEM item = start; item; item = m_tree.GetNextSiblingItem(item)) {
        if (ItemData(item) == data)
            return item;
        if (HTREEITEM found = FindItemByData(m_tree.GetChildItem(item), data))
            return found;
    }
    return nullptr;
}

void CSidePage::RecountMarks() {
    int marks = 0;
    std::vector<HTREEITEM> stack;
    if (HTREEITEM root = m_tree.GetRootItem())
        stack.push_back(root);
    while (!stack.empty()) {
        HTREEITEM item = stack.back();
        stack.pop_back();
        // Each item pushes only its next sibling and its first child, so every item is reached
        // exactly once without recursion.
        if (HTREEITEM next = m_tree.GetNextSiblingItem(item))
            stack.push_back(next);
        if (HTREEITEM child = m_tree.GetChildItem(item))
            stack.push_back(child);
        marks += m_tree.GetCheck(item) ? 1 : 0;
    }
    m_recordingCount = marks;
}

HTREEITEM CSidePage::HitItemUnderCursor() {
    CPoint at = CWnd::GetCursorPos();
    m_tree.ScreenToClient(&at);
    UINT flags = 0;
    HTREEITEM item = m_tree.HitTest(at, &flags);
    // A point beside or below the items gives null and leaves the selection alone. An item that is
    // hit becomes the selection, which is also what OnLButtonUp drops.
    if (!item || !(flags & TVHT_ONITEM))
        return nullptr;
    m_tree.SelectItem(item);
    return item;
}

// Example: channel 12 was in window 5, so m_shownBefore[5] is 12 and the first item inserted with
// data 12 takes window 5 back. A second item of channel 12 finds the entry filled and stays idle.
// The mark is set without touching m_recordingCount, because RebuildKeepingWindows recounts after
// the build.
void CSidePage::RebindAfterInsert(HTREEITEM item) {
    const auto id = static_cast<int32_t>(ItemData(item));
    for (int n = 0; n < kVideoWindowCount; ++n) {
        if (m_shownBefore[static_cast<size_t>(n)] != id)
            continue;
        // Only the first item of a channel takes its window back.
        if (ItemOf(n))
            return;
        SetItemOf(n, item);
        SetIcon(item, m_icons.shown);
        if (m_recordingBefore[static_cast<size_t>(n)] == id) {
            m_tree.SetCheck(item, TRUE);
            SetIcon(item, m_icons.recording);
        }
        return;
    }
}

int CSidePage::ResizeTree(int, int) {
    CRect c;
    GetClientRect(&c);
    // A resize can come before the tree control has been created.
    if (m_tree.GetSafeHwnd())
        m_tree.SetWindowPos(nullptr, 0, 0, c.Width(), c.Height(),
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 1;
}

// ---- the sheet's calls ----------------------------------------------------------------

BOOL CSidePage::IsWindowRecording(int window) const {
    HTREEITEM item = ItemOf(window);
    return item && Marked(item) ? TRUE : FALSE;
}

// Only the table entries change places. Icon and recording mark belong to the items and so move
// with them.
void CSidePage::SwapWindows(int a, int b) {
    if (a < 0 || b < 0 || a >= kVideoWindowCount || b >= kVideoWindowCount)
        return;
    std::swap(m_windowItems[static_cast<size_t>(a)], m_windowItems[static_cast<size_t>(b)]);
}

void CSidePage::ClearWindow(int window) {
    // The icon goes first, since the item can no longer be found once the entry is cleared. An
    // empty or out-of-range window passes through both calls without effect, and a recording mark
    // is left in place.
    SetIcon(ItemOf(window), m_icons.idle);
    SetItemOf(window, nullptr);
}

BOOL CSidePage::BindWindow(int window, uint32_t channelId) {
    HTREEITEM item = FindItemByData(m_tree.GetRootItem(), channelId);
    if (!item || window < 0 || window >= kVideoWindowCount)
        return FALSE;
    // The old entry is overwritten and its item keeps its icon, so a window in use has to go
    // through ClearWindow first.
    SetItemOf(window, item);
    SetIcon(item, m_icons.shown);
    return TRUE;
}

void CSidePage::SetChannelState(uint32_t channelId, int state) {
    HTREEITEM item = FindItemByData(m_tree.GetRootItem(), channelId);
    if (!item)
        return;
    switch (state) {
    // The count moves only when the mark really changes, so reporting the same state twice does
    // not count twice. States 2 and 3 change the icon alone and leave mark and count as they are.
    case 0:
        if (m_tree.GetCheck(item) && m_recordingCount > 0)
            --m_recordingCount;
        m_tree.SetCheck(item, FALSE);
        SetIcon(item, m_icons.shown);
        break;
    case 1:
        if (!m_tree.GetCheck(item))
            ++m_recordingCount;
        m_tree.SetCheck(item, TRUE);
        SetIcon(item, m_icons.recording);
        break;
    case 2:
        SetIcon(item, m_icons.idle);
        break;
    case 3:
        SetIcon(item, m_icons.shown);
        break;
    default:
        break;
    }
}

// Goes by the layout's ports and not by the window table, so a stream without a tree item is
// closed too. The port index doubles as the window number for ClearWindow. Recording marks and
// their count are not changed here.
void CSidePage::CloseAllPreviews() {
    _display_port ports[kVideoWindowCount] = {};
    const int32_t count = LAYOUT_GetLayoutInfo(ports, kVideoWindowCount);
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    std::vector<ChannelRecord> channels(256);
    for (int32_t i = 0; i < count && i < kVideoWindowCount; ++i) {
        if (ports[i].source == 0)
            continue;
        // A device edited to fewer channels has no entry for the port's channel:
        // its stream is unbound by port below, nothing is closed by a wrong id.
        if (ports[i].channel < tree->GetDeviceChannels(ports[i].deviceId, channels))
            side_bus::CloseLive(channels[ports[i].channel].channelId);
        else
            LAYOUT_UnbindPort(static_cast<uint16_t>(i));
        ClearWindow(i);
    }
    DISPLAY_Refresh();
}

// ---- freeing windows --------------------------------------------------------------------

bool CSidePage::ChannelOf(HTREEITEM item, ChannelRecord* out) const {
    // A record whose deviceId is 0 counts as no channel. A null item is rejected before its data
    // is read.
    return item && CDeviceTreeManager::Instance()->GetChannel(ItemData(item), out) &&
           out->deviceId != 0;
}

BOOL CSidePage::ConfirmShow(int textId) {
    if (IsWindowVisible())
        return TRUE;
    // TRUE means the page may be shown, also when there was nothing to ask. The rectangle is in
    // screen coordinates: with a page ending at right 250 and bottom 900, a cursor at (100, 300)
    // leads on to the question, one at (100, 50) does not.
    const CPoint cursor = CWnd::GetCursorPos();
    CRect page;
    GetWindowRect(&page);
    const CRect asked(0, 69, page.right, page.bottom);
    if (!asked.PtInRect(cursor) || m_fullScreen)
        return TRUE;
    _display_port ports[kVideoWindowCount] = {};
    const int32_t count = LAYOUT_GetLayoutInfo(ports, kVideoWindowCount);
    bool any = false;
    for (int32_t i = 0; i < count && i < kVideoWindowCount; ++i)
        any = any || ports[i].source != 0;
    if (!any)
        return TRUE;
    CMessageBoxDlg ask(Text(712), Text(textId), nullptr);
    if (ask.DoModal() != IDOK)
        return FALSE;
    PostMain(WM_VIDEO_WINDOW_CLOSED, 0, 0);
    return TRUE;
}

bool CSidePage::AskStopRecording() {
    CMessageBoxDlg ask(Text(712), Text(940), this);
    return ask.DoModal() == IDOK;
}

bool CSidePage::StopItemRecording(HTREEITEM item) {
    ChannelRecord channel;
    LiveRecordRequest stop;
    if (ChannelOf(item, &channel)) {
        stop.deviceNodeId = channel.deviceId;
        stop.channelNumber = channel.channelNumber;
    }
    // The channel id is sent even when the channel has no record; device and number then keep the
    // request's defaults.
    stop.channelId = ItemData(item);
    // The mark is cleared only after the stop was accepted, so after a failure the item still
    // counts as recording.
    if (!side_bus::SendRecord(false, stop)) {
        CWarringDlg warning(Text(717), Text(867), 0, nullptr);
        warning.DoModal();
        return false;
    }
    SetChannelState(ItemData(item), 0);
    return true;
}

std::vector<int> CSidePage::WindowsFrom(int w0, int count) {
    std::vector<int> windows;
    // Example: w0 126 and count 4 give 126, 127, 0, 1. A count of 200 is cut to 128, so no window
    // appears twice.
    for (int i = 0; i < std::min(count, kVideoWindowCount); ++i)
        windows.push_back((w0 + i) % kVideoWindowCount);
    return windows;
}

// The predicate is also called with null for empty windows. Example: with targets 0 and 1 and an
// item that belongs in window 5, the list of others is just 5, and all three are freed.
bool CSidePage::FreeWindowsFor(const std::vector<int>& targets,
                               const std::function<bool(HTREEITEM)>& belongs) {
    std::vector<int> others;
    for (int w = 0; w < kVideoWindowCount; ++w)
        if (belongs(ItemOf(w)) && std::find(targets.begin(), targets.end(), w) == targets.end())
            others.push_back(w);
    bool recording = false;
    for (int w : targets)
        recording = recording || Marked(ItemOf(w));
    for (int w : others)
        recording = recording || Marked(ItemOf(w));
    // Asked once, before anything is closed, so a refusal leaves all windows as they were. The
    // calls to FreeWindow below therefore pass ask as false. If one of them fails, the windows
    // already freed stay free.
    if (recording && !AskStopRecording())
        return false;
    for (int w : targets)
        if (!FreeWindow(w, false, nullptr))
            return false;
    for (int w : others)
        if (!FreeWindow(w, false, nullptr))
            return false;
    return true;
}

int CSidePage::SwitchShownToStream(uint32_t stream, const std::function<bool(HTREEITEM)>& belongs) {
    // Sent and not posted, so the main window has handled it before the loop compares
    // m_audioWindow.
    SendMain(WM_SYNC_AUDIO_WINDOW);
    int switched = 0;
    for (int w = 0; w < kVideoWindowCount; ++w) {
        HTREEITEM item = ItemOf(w);
        // Empty windows reach the predicate as null and have to be refused by it, because the
        // item's data is read right after.
        if (!belongs(item))
            continue;
        // Streams are 0 and 1 here, so 1 - stream is the other one; a channel already on the
        // wanted stream is not reopened.
        if (side_bus::QueryStream(ItemData(item)) == 1 - stream) {
            CloseForReopen(item);
            const bool reopened = side_bus::OpenLive(ItemData(item), stream, w) == LIVE_OPEN_OK;
            switched += reopened ? 1 : 0;
            KeepRecordingAfterReopen(item, reopened);
        }
        ChannelRecord channel;
        // Runs for the sound window even when its channel needed no switch.
        if (m_audioWindow == w && ChannelOf(item, &channel))
            side_bus::PostLiveAudio(channel.deviceId, channel.channelNumber);
    }
    DropQueuedInput();
    return switched;
}

// An empty window is a success, but *freed is then not written, so the caller has to set it to
// false beforehand.
bool CSidePage::FreeWindow(int w, bool ask, bool* freed) {
    HTREEITEM old = ItemOf(w);
    if (!old)
        return true;
    if (Marked(old)) {
        if (ask && !AskStopRecording())
            return false;
        if (!StopItemRecording(old))
            return false;
    }
    side_bus::CloseLive(ItemData(old));
    // Has to follow StopItemRecording, which sets the shown icon through SetChannelState.
    SetIcon(old, m_icons.idle);
    SetItemOf(w, nullptr);
    // The window is sent as w + 1, because 0 is what ConfirmShow posts for all windows: window 0
    // arrives as 1.
    PostMain(WM_VIDEO_WINDOW_CLOSED, static_cast<WPARAM>(w + 1), 0);
    if (freed)
        *freed = true;
    return true;
}

// The mark is left on the item on purpose of the sequence: KeepRecordingAfterReopen reads it to
// know that the recording has to start again. The result of the stop is not used.
void CSidePage::CloseForReopen(HTREEITEM item) {
    ChannelRecord channel;
    if (Marked(item) && ChannelOf(item, &channel)) {
        LiveRecordRequest stop;
        stop.deviceNodeId = channel.deviceId;
        stop.channelNumber = channel.channelNumber;
        stop.channelId = channel.channelId;
        side_bus::SendRecord(false, stop);
    }
    side_bus::CloseLive(ItemData(item));
}

// When the new recording starts, mark and count simply stay valid. Otherwise state 0 removes the
// mark and lowers the count.
void CSidePage::KeepRecordingAfterReopen(HTREEITEM item, bool reopened) {
    if (!Marked(item))
        return;
    ChannelRecord channel;
    if (reopened && ChannelOf(item, &channel) &&
        side_bus::SendRecord(
            true, side_bus::MakeRecordRequest(RecordFolder(), RecordFileMinutes(), channel)))
        return;
    SetChannelState(ItemData(item), 0);
}

// ---- drag and drop ------------------------------------------------------------------------

void CSidePage::BeginItemDrag(HTREEITEM item, CPoint treePoint) {
    CKelmUIDlg* main = Main();
    if (!m_imageList || !main)
        return;
    CPoint at = treePoint;
    m_tree.ClientToScreen(&at);
    main->ScreenToClient(&at);
    // The hot spot (16, 16) is the lower right corner of the 16 x 16 icon, so the image hangs up
    // and to the left of the cursor. Positions are in the main window's client coordinates, as the
    // image is drawn over that window.
    m_imageList->BeginDrag(ItemIcon(item), CPoint(16, 16));
    CImageList::DragEnter(main, at);
    m_dragging = true;
    // Without the capture, moves and the button release over the video windows would not reach
    // this page, and the drag could not end.
    SetCapture();
}

void CSidePage::OnMouseMove(UINT flags, CPoint point) {
    if (m_dragging) {
        CPoint screen = point;
        ClientToScreen(&screen);
        if (CKelmUIDlg* main = Main()) {
            CPoint at = screen;
            main->ScreenToClient(&at);
            CImageList::DragMove(at);
            CImageList::DragShowNolock(FALSE);
            CImageList::DragShowNolock(TRUE);
        }
        CRect page;
        GetWindowRect(&page);
        m_dragCursor = !page.PtInRect(screen) && m_videoArea.PtInRect(screen) ? IDC_ARROW : IDC_NO;
        CWnd::SetCursor(m_dragCursor);
    }
    CDialog::OnMouseMove(flags, point);
}

void CSidePage::OnLButtonUp(UINT flags, CPoint point) {
    if (!m_dragging) {
        CDialog::OnLButtonUp(flags, point);
        return;
    }
    m_dragging = false;
    CKelmUIDlg* main = Main();
    // The drag image and the capture are gone before DropOnWindow runs, so whatever the drop opens
    // gets the mouse normally.
    CImageList::DragLeave(main);
    CImageList::EndDrag();
    ReleaseCapture();
    // The dropped item is the current selection, not one stored by BeginItemDrag, so the dragged
    // item has to be selected when the drag starts.
    HTREEITEM item = m_tree.GetSelectedItem();
    CPoint screen = point;
    ClientToScreen(&screen);
    if (item && main && m_videoArea.PtInRect(screen)) {
        const int h = main->HitWindow(screen, nullptr);
        if (h >= 0 && h < kVideoWindowCount) {
            // The selection is set before the drop, so TargetWindow already gives h inside
            // DropOnWindow.
            CSelectedWindow::Instance().SetIndex(h);
            DISPLAY_HighLightWindow(h);
            DropOnWindow(item, h);
        }
    }
    CDialog::OnLButtonUp(flags, point);
}

void CSidePage::OnDestroy() {
    CDialog::OnDestroy();
    // A tree control does not free the image list it was given, so the page does. Once the pointer
    // is reset, BeginItemDrag refuses to start.
    if (m_imageList)
        m_imageList->DeleteImageList();
    m_imageList.reset();
}
