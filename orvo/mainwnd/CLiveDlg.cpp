/*
 * Runs the live bar: it lays out the buttons, skins them and turns clicks into requests or
 * messages. Layout and recording clicks are encoded as byte payloads and sent to the live worker's
 * box, while closing previews and layout refreshes are posted to the parent window. Snapshot and
 * record all first check a user right, then read the grid's port records to find the windows with
 * a stream, and log what succeeded. m_splitMode links the layout buttons, the page buttons and the
 * page label, and changes only in OnSplitButton.
 */
#include "CLiveDlg.h"
#include "orvo/controls/SetDlgItemLangText.h"
#include "orvo/controls/Skins.h"

#include "CKelmUIDlg.h"
#include "MainMessages.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/BusRequest.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/UserRight.h"
#include "os/ByteIo.h"
#include "platform/ui/CDC.h"
#include "platform/ui/DialogBuilders.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/Shell.h"

#include <brenlow/Brenlow.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {
using namespace platform::ui::templates;

// Positions are in dialog units. kSplitX runs parallel to kLiveSplitButtons, so a reordered table
// also moves the buttons on the bar.
platform::ui::DialogTemplate MakeCLiveDlgTemplate() {
    std::vector<platform::ui::DialogItemTemplate> items;
    static constexpr int kSplitX[11] = {2, 28, 54, 80, 106, 132, 158, 184, 210, 236, 262};
    for (int i = 0; i < 11; ++i)
        items.push_back(Button(kLiveSplitButtons[i].id, kSplitX[i], 0, 24, 24, BS_OWNERDRAW));
    items.push_back(Static(IDC_LIVE_PAGE_LABEL, 285, 8, 28, 12, SS_CENTER));
    items.push_back(Button(IDC_LIVE_PAGE_PREV, 335, 0, 22, 24, BS_OWNERDRAW));
    items.push_back(Button(IDC_LIVE_PAGE_NEXT, 356, 0, 20, 24, BS_OWNERDRAW));
    // The right group; Relayout anchors it to the right edge.
    static constexpr int kRight[5] = {IDC_LIVE_CLOSE_ALL, IDC_LIVE_RECORD_ALL, IDC_LIVE_SNAPSHOT,
                                      IDC_LIVE_HIDDEN1, IDC_LIVE_HIDDEN2};
    // The buttons start at 400, 425, 450, 475 and 500; the last ends at 524, inside the template
    // width of 527.
    for (int i = 0; i < 5; ++i)
        items.push_back(Button(kRight[i], 400 + 25 * i, 0, 24, 24, BS_OWNERDRAW));
    platform::ui::DialogTemplate t = Dialog(CLiveDlg::IDD, 527, 26, WS_CHILD, {});
    t.items = std::move(items);
    return t;
}
// The constructor of this namespace-scope object registers the template during static
// initialisation, with no call from the class itself.
const platform::ui::DialogRegistrar kCLiveDlgRegistration(MakeCLiveDlgTemplate());

constexpr COLORREF kPanelColour = RGB(33, 33, 41);
/** The snapshot buffer when the stream has no format yet: a 1920 x 1080 picture. */
constexpr uint32_t kDefaultSnapshotBytes = 8294400;

// The function-local static is built on first use, so SetClock works whatever the order of static
// initialisation. An empty function means system time.
std::function<std::tm()>& Clock() {
    static std::function<std::tm()> clock;
    return clock;
}

// An injected clock wins over the system time. localtime_r fills the caller's structure and so
// shares no static buffer with other callers.
std::tm LocalNow() {
    if (Clock())
        return Clock()();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

void SkinKitButton(CButtonST& button, unsigned hover, unsigned normal) {
    button.SetBitmaps(hover, kNoKey, normal, kNoKey);
    button.SetFlat(TRUE);
    button.DrawBorder(FALSE);
    button.DrawTransparent();
}

// With no user record the answer is false, so the action is refused. The mask test passes when one
// bit matches: a caller that joins two rights would be granted either of them.
bool HasRight(uint32_t right) {
    CurrentUserRecord user;
    return CurrentUser::Instance()->GetRecord(&user) && (user.User_Right & right) != 0;
}

/** The grid's port records (128). */
std::vector<_display_port> GridPorts() {
    // The call fills raw storage, so the vector has its full size beforehand and is cut to the
    // returned count afterwards. A zero or negative count gives an empty list, which callers treat
    // as no open window.
    std::vector<_display_port> ports(kVideoWindowCount);
    const int32_t n = LAYOUT_GetLayoutInfo(ports.data(), kVideoWindowCount);
    ports.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return ports;
}
} // namespace

BEGIN_MESSAGE_MAP(CLiveDlg, CDialog)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
// The split buttons lie on both sides of the snapshot button (1059), whose own
// entry a range over it would hide.
ON_CONTROL_RANGE(BN_CLICKED, 1054, 1058, &CLiveDlg::OnSplitButton)
ON_CONTROL_RANGE(BN_CLICKED, 1062, 1064, &CLiveDlg::OnSplitButton)
ON_CONTROL_RANGE(BN_CLICKED, 1607, 1611, &CLiveDlg::OnSplitButton)
ON_BN_CLICKED(IDC_LIVE_PAGE_PREV, &CLiveDlg::OnPagePrev)
ON_BN_CLICKED(IDC_LIVE_PAGE_NEXT, &CLiveDlg::OnPageNext)
ON_BN_CLICKED(IDC_LIVE_CLOSE_ALL, &CLiveDlg::OnCloseAll)
ON_BN_CLICKED(IDC_LIVE_RECORD_ALL, &CLiveDlg::RecordAll)
ON_BN_CLICKED(IDC_LIVE_SNAPSHOT, &CLiveDlg::OnSnapshot)
END_MESSAGE_MAP()

CLiveDlg::CLiveDlg(CWnd* parent) : CDialog(IDD, parent) {}

// The clock is shared by all instances of the class. Passing an empty function brings the system
// time back.
void CLiveDlg::SetClock(std::function<std::tm()> clock) {
    Clock() = std::move(clock);
}

void CLiveDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // Index i must mean the same button here as in OnInitDialog, which takes the bitmaps from the
    // same table row.
    for (int i = 0; i < 11; ++i)
        DDX_Control(dx, kLiveSplitButtons[i].id, m_splitButtons[i]);
    DDX_Control(dx, IDC_LIVE_PAGE_LABEL, m_pageLabel);
    DDX_Control(dx, IDC_LIVE_PAGE_PREV, m_prev);
    DDX_Control(dx, IDC_LIVE_PAGE_NEXT, m_next);
    DDX_Control(dx, IDC_LIVE_CLOSE_ALL, m_closeAll);
    DDX_Control(dx, IDC_LIVE_RECORD_ALL, m_recordAll);
    DDX_Control(dx, IDC_LIVE_SNAPSHOT, m_snapshot);
    DDX_Control(dx, IDC_LIVE_HIDDEN1, m_hidden1);
    DDX_Control(dx, IDC_LIVE_HIDDEN2, m_hidden2);
}

BOOL CLiveDlg::OnInitDialog() {
    // The base call comes first because it runs the data exchange that attaches the button
    // members; the skinning and hiding below need those windows.
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(kPanelColour);
    for (int i = 0; i < 11; ++i)
        SkinKitButton(m_splitButtons[i], kLiveSplitButtons[i].hoverBitmap,
                      kLiveSplitButtons[i].normalBitmap);
    SkinKitButton(m_prev, 754, 757);
    SkinKitButton(m_next, 756, 755);
    SkinKitButton(m_closeAll, 276, 275);
    SkinKitButton(m_recordAll, 239, 238);
    SkinKitButton(m_snapshot, 251, 250);
    SkinKitButton(m_hidden1, 253, 252);
    SkinKitButton(m_hidden2, 257, 256);
    m_closeAll.SetTooltipText(LangText(758));
    // Text 864 is the tooltip while nothing records; RecordAll changes it to 865 when a recording
    // runs.
    SetRecordTooltip(864);
    m_snapshot.SetTooltipText(LangText(416));
    m_hidden1.ShowWindow(SW_HIDE);
    m_hidden2.ShowWindow(SW_HIDE);
    // Index 0 stands in until UpdatePageLabel brings the real top-left window.
    m_pageLabel.SetWindowText(LivePageLabel(m_splitMode, 0));
    return TRUE;
}

// Null when the parent is absent or of another class, so callers test the result before using it.
CKelmUIDlg* CLiveDlg::Main() const {
    return dynamic_cast<CKelmUIDlg*>(GetParent());
}

void CLiveDlg::SetRecordTooltip(int textId) {
    m_recordTooltip = LangText(textId);
    m_recordAll.SetTooltipText(m_recordTooltip);
}

void CLiveDlg::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    // The strip is stretched to the client width but stays 36 pixels high.
    StretchSkinBitmap(dc, 641, CRect(0, 0, c.Width(), 36));
}

CBrush* CLiveDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (kind == CTLCOLOR_STATIC && dc) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(255, 255, 255));
        // The label gets a brush that paints nothing, so the skin drawn by OnPaint stays visible
        // behind the text. It also means old text is not erased by the label itself, which is why
        // UpdatePageLabel hides and shows it.
        if (wnd && wnd->GetDlgCtrlID() == IDC_LIVE_PAGE_LABEL)
            return CBrush::Hollow(); // the null stock brush
    }
    return &m_brush;
}

int CLiveDlg::Relayout(int, int) {
    CRect c;
    GetClientRect(&c);
    // Slots are listed in the reverse of the template's left-to-right order. The two hidden
    // buttons keep their slots, so showing them would not shift the others.
    CWnd* slots[5] = {&m_hidden2, &m_hidden1, &m_snapshot, &m_recordAll, &m_closeAll};
    for (int i = 0; i < 5; ++i)
        if (slots[i]->GetSafeHwnd())
            slots[i]->SetWindowPos(nullptr, LiveRightSlotX(c.right, i), c.top, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 1;
}

// Three message map ranges lead here, and the table turns the id into a split mode. An id outside
// the table falls through the loop with no effect, and choosing the current mode sends nothing.
void CLiveDlg::OnSplitButton(UINT id) {
    for (const LiveSplitButton& button : kLiveSplitButtons) {
        if (static_cast<UINT>(button.id) != id)
            continue;
        if (button.splitMode == m_splitMode)
            return;
        std::vector<uint8_t> payload;
        SplitModeRequest{button.splitMode, 0, 0}.Encode(&payload);
        SendBusRequest(BUS_BOX_LIVE, BUS_MSG_SPLIT_MODE, payload, nullptr);
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_VIEW_LAYOUT_CHANGED, 0, 0);
        // The layout message above was posted, not sent, so the parent handles it after this
        // handler returns and already finds the new mode in GetSplitMode.
        m_splitMode = button.splitMode;
        return;
    }
}

// The second field of the request is 1 here and 0 in OnSplitButton, which tells a page turn from a
// change of layout. The direction is 1 for the previous page and 0 for the next. The label is not
// touched: it changes when UpdatePageLabel is called with the new top-left port.
void CLiveDlg::TurnPage(uint32_t direction) {
    std::vector<uint8_t> payload;
    SplitModeRequest{m_splitMode, 1, direction}.Encode(&payload);
    SendBusRequest(BUS_BOX_LIVE, BUS_MSG_SPLIT_MODE, payload, nullptr);
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_VIEW_LAYOUT_CHANGED, 0, 0);
}

void CLiveDlg::UpdatePageLabel(_display_port topLeft) {
    // Calls that come before the label window exists are ignored.
    if (!m_pageLabel.GetSafeHwnd())
        return;
    m_pageLabel.SetWindowText(LivePageLabel(m_splitMode, topLeft.index));
    // Hidden and shown again, so that the transparent background is repainted.
    m_pageLabel.ShowWindow(SW_HIDE);
    m_pageLabel.ShowWindow(SW_SHOW);
}

void CLiveDlg::OnCloseAll() {
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, ID_CLOSE_ALL_PREVIEW, 0);
}

// Works in stages: right, selected window, device status, capture, file, log. A missing right and
// a window without a stream are reported to the user; the later failures return without a message
// and without a log entry.
void CLiveDlg::OnSnapshot() {
    if (!HasRight(RIGHT_LIVE_SNAP)) {
        AfxMessageBox(LangText(885));
        return;
    }
    const std::vector<_display_port> ports = GridPorts();
    const int32_t selected = CSelectedWindow::Instance().GetIndex();
    // Points into the ports vector, which must therefore stay alive and unchanged until the end of
    // the method.
    const _display_port* port = nullptr;
    for (const _display_port& p : ports)
        if (p.index == selected)
            port = &p;
    // A source of 0 marks a window with no open stream, the same test RecordAll uses.
    if (!port || port->source == 0) {
        CMessageBoxDlg box(LangText(712), LangText(773), GetParent());
        box.DoModal();
        return;
    }
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    if (tree->GetDeviceStatus(port->deviceId) == 0)
        return;
    CKelmUIDlg* main = Main();
    const std::string folder = main ? main->App().PictureFolder : std::string();
    DeviceRecord device;
    tree->GetDeviceInfo(port->deviceId, &device);
    // The buffer holds the BMP of the stream's own picture size, whatever it is.
    uint32_t capacity = kDefaultSnapshotBytes;
    BITMAPINFOHEADER format{};
    if (DECODE_GetDecVideoFormat(static_cast<int32_t>(port->deviceId), port->channel, port->source,
                                 &format) == 1 &&
        format.biWidth > 0 && format.biHeight > 0) {
        // BMP rows are padded to a multiple of 4 bytes. A width of 1366 needs 4098 bytes of
        // pixels: (32784 + 31) / 32 gives 1025, times 4 is 4100. With 768 rows and 54 header bytes
        // the capacity is 3148854. The 64-bit type keeps the products from overflowing.
        const uint64_t row = (static_cast<uint64_t>(format.biWidth) * 24 + 31) / 32 * 4;
        capacity = static_cast<uint32_t>(54 + row * static_cast<uint64_t>(format.biHeight));
    }
    auto buffer = std::make_unique<uint8_t[]>(capacity);
    uint32_t size = 0;
    // A size above the capacity is rejected because fwrite below would read past the end of the
    // buffer.
    if (DECODE_CapturePictureJPEG(size, static_cast<int32_t>(port->deviceId), port->channel,
                                  buffer.get(), capacity) != 1 ||
        size == 0 || size > capacity)
        return;
    const std::string path = SnapshotPath(folder, device.name, port->channel, LocalNow());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    const bool written = std::fwrite(buffer.get(), 1, size, file) == size;
    // fclose is called first in the condition, so the file is closed even after a short write. Its
    // result counts too, as buffered data may reach the disk only at that point and fail there.
    if (std::fclose(file) != 0 || !written)
        return;
    platform::ui::ShellShowInFolder(path);
    ChannelRecord channels[256] = {};
    const int count = tree->GetDeviceChannels(port->deviceId, channels);
    // A channel beyond the returned count is logged with an empty name; the saved picture stands.
    const std::string channelName = port->channel < count ? channels[port->channel].name : "";
    CKelmUIDlg::WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_LIVE_SNAP,
                                  LangText(903) + "[" + device.name + "] " + LangText(583) + "[" +
                                      channelName + "]: " + LangText(292));
}

// A toggle for all open windows: one call either starts or stops them, with a single request that
// holds one record per window. The answer carries one status per record in the same order, so
// open, payload and channelIds must stay in step.
void CLiveDlg::RecordAll() {
    // Counted before the checks, so refused calls are included.
    ++m_recordAlls;
    if (!HasRight(RIGHT_LOCAL_RECORD)) {
        AfxMessageBox(LangText(886));
        return;
    }
    std::vector<_display_port> open;
    for (const _display_port& p : GridPorts())
        if (p.source != 0)
            open.push_back(p);
    if (open.empty())
        return;
    CKelmUIDlg* main = Main();
    // One running recording is enough to make this a stop. With two of four windows recording, the
    // call stops them and does not start the other two.
    const bool stop = main && main->IsAnyRecording();
    // Disk space matters only for a start; a stop must still go through when the disk is full.
    if (!stop && main && CKelmUIDlg::IsDiskSpaceLow(main->App().RecordFolder, 1024)) {
        CWarringDlg warning(LangText(712), LangText(990), 0, GetParent());
        warning.DoModal();
        return;
    }
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    std::vector<uint8_t> payload;
    std::vector<uint32_t> channelIds;
    for (const _display_port& p : open) {
        LiveRecordRequest r;
        if (main) {
            r.folder = main->App().RecordFolder;
            // Minutes become seconds: 30 gives 1800.
            r.packingTime = main->App().RecordFileMinutes * 60;
        }
        r.deviceNodeId = p.deviceId;
        r.channelNumber = p.channel;
        DeviceRecord device;
        tree->GetDeviceInfo(p.deviceId, &device);
        r.name = device.name;
        ChannelRecord channels[256] = {};
        const int count = tree->GetDeviceChannels(p.deviceId, channels);
        r.channelId = p.channel < count ? channels[p.channel].channelId : 0;
        std::vector<uint8_t> one;
        // The zeroed record keeps its place in the payload. Dropping it would shift the later
        // statuses onto the wrong channel ids.
        if (!r.Encode(&one))
            one.assign(LiveRecordRequest::kSize, 0); // a folder too long: refused by the device
        payload.insert(payload.end(), one.begin(), one.end());
        channelIds.push_back(r.channelId);
    }
    std::vector<uint8_t> answer;
    const bool answered = SendBusRequest(
        BUS_BOX_LIVE, stop ? BUS_MSG_STOP_RECORD : BUS_MSG_START_RECORD, payload, &answer);
    // The answer word, then one status per request: only the channels that
    // really started (stopped) are marked and logged.
    int changed = 0;
    if (answered && answer.size() >= 4 && platform::os::GetU32(answer.data()) == 0) {
        for (size_t i = 0; i < channelIds.size(); ++i) {
            // Status i follows the 4-byte answer word: for i = 2 it starts at byte 12 and needs an
            // answer of at least 16 bytes. Channels beyond a short answer count as unchanged.
            const size_t at = 4 + 4 * i;
            if (at + 4 > answer.size() ||
                platform::os::GetU32(answer.data() + at) != LiveRecordRequest::kDone)
                continue;
            ++changed;
            // SendMessage returns only after the parent has handled the change, so this is done
            // before IsAnyRecording is asked below.
            if (CWnd* parent = GetParent())
                parent->SendMessage(WM_SET_CHANNEL_TREE_STATE, channelIds[i], stop ? 0 : 1);
        }
    }
    // Asked afresh instead of derived from stop, since some channels may have refused the request.
    SetRecordTooltip(main && main->IsAnyRecording() ? 865 : 864);
    // One entry covers the whole call, however many channels changed.
    if (changed > 0)
        CKelmUIDlg::WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_LOCAL_RECORD,
                                      LangText(stop ? 906 : 905));
}
