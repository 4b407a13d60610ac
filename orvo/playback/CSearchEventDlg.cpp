/*
 * Lists the events a search found and hands back the record behind a chosen row. FillList keeps
 * the items in m_items and builds the rows from them in the same order, so a row number is also an
 * index into m_items, which GetEventItem relies on. A double click is passed to the parent, which
 * can then ask GetEventItem for the device, times and channel. FillList writes into m_list, so the
 * window has to exist by then.
 */
#include "CSearchEventDlg.h"

#include "ResultListLook.h"
#include "SearchPanelRules.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCSearchEventDlgTemplate =
    Dialog(CSearchEventDlg::IDD, 530, 416, WS_CHILD,
           {List(IDC_EVENT_LIST, 0, 0, 528, 392, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL),
            Static(IDC_RESULT_COUNT, 440, 400, 80, 10)});
const DialogRegistrar kCSearchEventDlgRegistration(kCSearchEventDlgTemplate);
} // namespace

BEGIN_MESSAGE_MAP(CSearchEventDlg, CDialog)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_NOTIFY(NM_DBLCLK, IDC_EVENT_LIST, &CSearchEventDlg::OnListDoubleClick)
END_MESSAGE_MAP()

CSearchEventDlg::CSearchEventDlg(CWnd* parent) : CDialog(IDD, parent) {}

CSearchEventDlg::~CSearchEventDlg() {
    // Destroying the window here, while the members still exist, keeps its last messages from
    // reaching a half-destroyed object.
    if (m_hWnd)
        DestroyWindow();
}

void CSearchEventDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_EVENT_LIST, m_list);
}

BOOL CSearchEventDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(RGB(0xB4, 0xB4, 0xB4));
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // Column 0 is empty and zero wide, so the visible texts start at subitem 1; FillList and
    // Relayout count the same way.
    m_list.InsertColumn(0, "", LVCFMT_CENTER, 0);
    const std::pair<int, int> columns[] = {{290, 112}, {376, 224}, {377, 224}, {378, 219}};
    int at = 1;
    for (const auto& [text, width] : columns)
        m_list.InsertColumn(at++, LangText(text), LVCFMT_CENTER, width);
    m_list.InitSkinScroll();
    ShowCountLabel(GetDlgItem(IDC_RESULT_COUNT), 0);
    return TRUE;
}

void CSearchEventDlg::OnCancel() {
    if (CWnd* main = GetParent())
        main->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

void CSearchEventDlg::FillList(RecordEventItem* items, int count) {
    m_list.DeleteAllItems();
    m_deviceId = KeepResultItems(items, count, IsCameraDevice, &m_items);
    int row = 0;
    for (const RecordEventItem& e : m_items) {
        const int at = m_list.InsertItem(row++, "");
        // Channel numbers count from 0 but are shown from 1, so channelNumber 0 reads "1".
        m_list.SetItemText(at, 1, std::to_string(e.channelNumber + 1).c_str());
        m_list.SetItemText(at, 2, ListTimeText(e.start).c_str());
        m_list.SetItemText(at, 3, ListTimeText(e.end).c_str());
        const int type = EventTypeTextId(e.eventWord);
        m_list.SetItemText(at, 4, type ? LangText(type).c_str() : "");
        m_list.SetItemData(at, e.start);
    }
    ShowCountLabel(GetDlgItem(IDC_RESULT_COUNT), static_cast<long>(m_items.size()));
}

void CSearchEventDlg::ClearList() {
    if (m_list.GetSafeHwnd())
        m_list.DeleteAllItems();
    // Without items, GetEventItem answers 0 for every row until the next FillList.
    m_items.clear();
    m_deviceId = 0;
    ShowCountLabel(GetDlgItem(IDC_RESULT_COUNT), 0);
}

// On a bad row the three outputs stay unwritten, so test the result before using them. The
// pointers must not be null.
uint32_t CSearchEventDlg::GetEventItem(int row, uint32_t* start, uint32_t* end,
                                       uint32_t* channel) const {
    if (row < 0 || static_cast<size_t>(row) >= m_items.size())
        return 0;
    const RecordEventItem& e = m_items[static_cast<size_t>(row)];
    *start = e.start;
    *end = e.end;
    *channel = e.channelNumber;
    return m_deviceId;
}

void CSearchEventDlg::Relayout(int, int) {
    if (!GetSafeHwnd())
        return;
    CRect c, l;
    GetClientRect(&c);
    m_list.GetWindowRect(&l);
    ScreenToClient(&l);
    m_list.MoveWindow(l.left, l.top, c.Width() - 2, c.Height() - 38);
    // The last column takes the rounding remainder and leaves 5 pixels free. A client width of 793
    // gives w = 791 and u = 113, so the columns are 0, 113, 226, 226 and 221, together 786.
    const int w = c.Width() - 2, u = w / 7;
    const int widths[] = {0, u, 2 * u, 2 * u, w - 5 * u - 5};
    for (int i = 0; i < 5; ++i)
        m_list.SetColumnWidth(i, widths[i]);
    m_list.InitSkinScroll();
    PlaceCountLabel(this, GetDlgItem(IDC_RESULT_COUNT));
}

void CSearchEventDlg::OnPaint() {
    PaintPanelStrip(this, 2);
}

CBrush* CSearchEventDlg::OnCtlColor(CDC* dc, CWnd*, UINT kind) {
    return PanelCtlColor(dc, kind, &m_brush);
}

void CSearchEventDlg::OnListDoubleClick(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    // Sent, not posted, because hdr belongs to the notification being handled and may be gone once
    // this returns.
    if (CWnd* main = GetParent())
        main->SendMessage(WM_NOTIFY, MAKEWPARAM(IDC_EVENT_LIST, NM_DBLCLK),
                          reinterpret_cast<LPARAM>(hdr));
}
