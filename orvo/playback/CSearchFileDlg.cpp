/*
 * Lists the recorded files a search found, lets the user tick them, and locks, unlocks or deletes
 * the ticked ones on the device. FillList keeps the items in m_items and builds the rows in the
 * same order, so ticks and double clicks are matched to files by row number. The three operations
 * share RunOperation, which picks the files, asks, sends the batches and then calls Refresh.
 * Refresh repeats the request stored by SetSearchRequest, so the owner has to hand that over for
 * the list to be renewed after an operation.
 */
#include "CSearchFileDlg.h"

#include <memory>

#include "ResultListLook.h"
#include "SearchPanelRules.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/CWaitDlg.h"
#include "orvo/controls/MessageBoxes.h"
#include "orvo/controls/RequireUserRight.h"
#include "orvo/engine/BusRequest.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/UserRight.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCSearchFileDlgTemplate =
    Dialog(CSearchFileDlg::IDD, 530, 416, WS_CHILD,
           {List(IDC_FILE_LIST, 0, 0, 528, 392, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL),
            Button(IDC_FILE_ALL, 2, 396, 40, 14), Button(IDC_FILE_INVERSE, 48, 396, 40, 14),
            Button(IDC_FILE_LOCK, 94, 396, 40, 14), Button(IDC_FILE_UNLOCK, 140, 396, 40, 14),
            Button(IDC_FILE_DELETE, 186, 396, 40, 14), Static(IDC_FILE_COUNT, 440, 400, 80, 10)});
const DialogRegistrar kCSearchFileDlgRegistration(kCSearchFileDlgTemplate);
} // namespace

BEGIN_MESSAGE_MAP(CSearchFileDlg, CDialog)
ON_BN_CLICKED(IDC_FILE_ALL, &CSearchFileDlg::OnAll)
ON_BN_CLICKED(IDC_FILE_INVERSE, &CSearchFileDlg::OnInverse)
ON_BN_CLICKED(IDC_FILE_LOCK, &CSearchFileDlg::OnLock)
ON_BN_CLICKED(IDC_FILE_UNLOCK, &CSearchFileDlg::OnUnlock)
ON_BN_CLICKED(IDC_FILE_DELETE, &CSearchFileDlg::OnDelete)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_NOTIFY(NM_DBLCLK, IDC_FILE_LIST, &CSearchFileDlg::OnListDoubleClick)
END_MESSAGE_MAP()

CSearchFileDlg::CSearchFileDlg(CWnd* parent) : CDialog(IDD, parent) {}

CSearchFileDlg::~CSearchFileDlg() {
    // The window goes first, while the list, buttons and brush it uses are still alive.
    if (m_hWnd)
        DestroyWindow();
}

void CSearchFileDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_FILE_LIST, m_list);
    DDX_Control(dx, IDC_FILE_ALL, m_all);
    DDX_Control(dx, IDC_FILE_INVERSE, m_inverse);
    DDX_Control(dx, IDC_FILE_LOCK, m_lock);
    DDX_Control(dx, IDC_FILE_UNLOCK, m_unlock);
    DDX_Control(dx, IDC_FILE_DELETE, m_delete);
}

BOOL CSearchFileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(RGB(0xB4, 0xB4, 0xB4));
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES |
                            LVS_EX_FULLROWSELECT);
    // Column 0 is empty and zero wide. FillList also writes no text to column 1, so the channel
    // starts at subitem 2.
    m_list.InsertColumn(0, "", LVCFMT_CENTER, 0);
    const std::pair<int, int> columns[] = {
        {402, 112}, {290, 112}, {376, 224}, {377, 224}, {403, 107}};
    int at = 1;
    for (const auto& [text, width] : columns)
        m_list.InsertColumn(at++, LangText(text), LVCFMT_CENTER, width);
    m_list.InitSkinScroll();
    const std::pair<CButtonST*, int> buttons[] = {
        {&m_all, 404}, {&m_inverse, 405}, {&m_lock, 407}, {&m_unlock, 409}, {&m_delete, 406}};
    for (const auto& [button, text] : buttons)
        SkinListButton(*button, text);
    ShowCountLabel(GetDlgItem(IDC_FILE_COUNT), 0);
    return TRUE;
}

void CSearchFileDlg::OnCancel() {
    if (CWnd* main = GetParent())
        main->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

void CSearchFileDlg::FillList(RecordFileItem* items, int count) {
    m_list.DeleteAllItems();
    // The rows below are built from m_items, not from the caller's array, so row i and m_items[i]
    // stay the same file.
    m_deviceId = KeepResultItems(items, count, IsCameraDevice, &m_items);
    const CString locked = LangText(408);
    int row = 0;
    for (const RecordFileItem& f : m_items) {
        const int at = m_list.InsertItem(row++, "");
        m_list.SetItemText(at, 2, std::to_string(f.channelNumber + 1).c_str());
        m_list.SetItemText(at, 3, ListTimeText(f.start).c_str());
        m_list.SetItemText(at, 4, ListTimeText(f.end).c_str());
        // A nonzero fileWord1 marks the row with the lock text; zero leaves the cell empty.
        m_list.SetItemText(at, 5, f.fileWord1 ? locked.c_str() : "");
        m_list.SetItemData(at, f.start);
    }
    ShowCountLabel(GetDlgItem(IDC_FILE_COUNT), static_cast<long>(m_items.size()));
}

// The bytes are copied, so the caller may free its buffer afterwards. A null pointer or a length
// of 0 or less drops the stored request, which turns Refresh into a no-op.
void CSearchFileDlg::SetSearchRequest(const void* request, int length) {
    const auto* bytes = static_cast<const uint8_t*>(request);
    if (!bytes || length <= 0)
        m_request.clear();
    else
        m_request.assign(bytes, bytes + length);
}

void CSearchFileDlg::ClearList() {
    if (m_list.GetSafeHwnd())
        m_list.DeleteAllItems();
    ShowCountLabel(GetDlgItem(IDC_FILE_COUNT), 0);
}

// A nonzero argument hides the buttons, the reverse of ShowWindow's own sense. Buttons without a
// window yet are skipped.
void CSearchFileDlg::ShowFileButtons(BOOL hide) {
    for (CButtonST* b : {&m_lock, &m_unlock, &m_delete})
        if (b->GetSafeHwnd())
            b->ShowWindow(hide ? SW_HIDE : SW_SHOW);
    if (GetSafeHwnd())
        UpdateWindow();
}

uint32_t CSearchFileDlg::GetFileItem(int row, uint32_t* start, uint32_t* end,
                                     uint32_t* channel) const {
    // Both limits are needed: ClearList removes the rows but leaves m_items filled, so after it
    // row 0 is refused by the row count although an item 0 still exists.
    if (row < 0 || row >= m_list.GetItemCount() || static_cast<size_t>(row) >= m_items.size())
        return 0;
    const RecordFileItem& f = m_items[static_cast<size_t>(row)];
    *start = f.start;
    *end = f.end;
    *channel = f.channelNumber;
    return m_deviceId;
}

void CSearchFileDlg::OnAll() {
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        m_list.SetCheck(i, TRUE);
}

void CSearchFileDlg::OnInverse() {
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        m_list.SetCheck(i, !m_list.GetCheck(i));
}

// Runs one operation from the rights check to the log entry. Each early return before the batch
// loop leaves the device, the list and the ticks as they were.
void CSearchFileDlg::RunOperation(FileOperation op) {
    if (!RequireUserRight(RIGHT_REMOTE_REPLAY))
        return;
    const FileOperationTexts texts = FileOperationTextsOf(op);
    // Taking the smaller count gives 0 rows after ClearList, so files that are no longer shown
    // can't be chosen.
    const size_t rows = std::min(m_items.size(), static_cast<size_t>(m_list.GetItemCount()));
    // A plain bool array is used because ChooseFiles takes a span of bool, and std::vector<bool>
    // has no contiguous bools to point at. The trailing () starts the entries as false.
    std::unique_ptr<bool[]> ticked(new bool[rows > 0 ? rows : 1]());
    for (size_t i = 0; i < rows; ++i)
        ticked[i] = m_list.GetCheck(static_cast<int>(i)) != FALSE;
    const FileOperationChoice choice =
        ChooseFiles(op, std::span<const RecordFileItem>(m_items.data(), rows),
                    std::span<const bool>(ticked.get(), rows));
    // refusalText is a text id; 0 means the choice may go ahead.
    if (choice.refusalText != 0) {
        CMessageBoxDlg box(LangText(712), LangText(choice.refusalText), GetParent());
        box.DoModal();
        return;
    }
    CMessageBoxDlg ask(LangText(712), LangText(texts.question), GetParent());
    if (ask.DoModal() != IDOK)
        return;
    // One failed batch doesn't stop the others. If the second of three fails, the third is still
    // sent, done ends false, and the user sees 759 with no log entry.
    bool done = true;
    for (const auto batch : FileBatches(choice.items)) {
        std::vector<uint8_t> payload;
        EncodeBusList(batch, &payload);
        uint32_t status = 0;
        // 0 or no answer: the device did nothing (a refused file is shown by the refresh).
        if (!SendBusRequestStatus(BUS_BOX_SEARCH, texts.message, payload, &status) || status == 0)
            done = false;
    }
    // The refresh runs before the result is judged, because some batches may have succeeded even
    // when done is false.
    Refresh();
    if (!done) {
        ShowPromptById(759);
        return;
    }
    WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_REMOTE_REPLAY, LangText(texts.logText));
}

void CSearchFileDlg::Refresh() {
    if (m_request.empty())
        return;
    // The wait window goes up before the blocking request, is hidden before the list is refilled,
    // and is destroyed only if it was shown.
    CWaitDlg wait(nullptr);
    const BOOL shown = wait.ShowWaiting(nullptr);
    std::vector<uint8_t> answer;
    const bool answered = SendBusRequest(BUS_BOX_SEARCH, BUS_MSG_FIND_FILE, m_request, &answer);
    if (shown)
        wait.ShowWindow(SW_HIDE);
    // Without an answer the vector stays empty, so FillList shows an empty list and a count of 0
    // rather than the old rows.
    std::vector<RecordFileItem> items;
    if (answered)
        items = DecodeBusList<RecordFileItem>(answer);
    FillList(items.data(), static_cast<int>(items.size()));
    if (shown)
        wait.DestroyWindow();
}

void CSearchFileDlg::Relayout(int, int) {
    if (!GetSafeHwnd())
        return;
    CRect c, l;
    GetClientRect(&c);
    m_list.GetWindowRect(&l);
    ScreenToClient(&l);
    m_list.MoveWindow(l.left, l.top, c.Width() - 2, c.Height() - 38);
    const int w = c.Width() - 2, u = w / 7;
    // The last column takes what rounding leaves, less 5 pixels. With w = 791, u is 113 and the
    // columns are 0, 113, 113, 226, 226 and 108.
    const int widths[] = {0, u, u, 2 * u, 2 * u, w - 6 * u - 5};
    for (int i = 0; i < 6; ++i)
        m_list.SetColumnWidth(i, widths[i]);
    m_list.InitSkinScroll();
    int x = c.left + 2;
    // The button row starts 5 pixels below the list, whose height was set to the client height
    // less 38. The five buttons stand 69 pixels apart, at x = 2, 71, 140, 209 and 278 when c.left
    // is 0.
    const int y = l.top + c.Height() - 38 + 5;
    for (CButtonST* b : {&m_all, &m_inverse, &m_lock, &m_unlock, &m_delete}) {
        b->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        x += 69;
    }
    PlaceCountLabel(this, GetDlgItem(IDC_FILE_COUNT));
}

void CSearchFileDlg::OnPaint() {
    PaintPanelStrip(this, 2);
}

CBrush* CSearchFileDlg::OnCtlColor(CDC* dc, CWnd*, UINT kind) {
    return PanelCtlColor(dc, kind, &m_brush);
}

void CSearchFileDlg::OnListDoubleClick(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    // The parent has to handle this before the return, since hdr is only lent for the length of
    // the notification.
    if (CWnd* main = GetParent())
        main->SendMessage(WM_NOTIFY, MAKEWPARAM(IDC_FILE_LIST, NM_DBLCLK),
                          reinterpret_cast<LPARAM>(hdr));
}
