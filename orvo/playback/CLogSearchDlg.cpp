/*
 * Lets the operator search the operation and alarm log and export what was found. The pickers edit
 * m_range, which a search reads together with the positions of the combo boxes; the rows found go
 * into m_listed and from there into the list control. Export writes m_listed without searching
 * again, so it matches the list even when the filters have changed since. m_listed, m_rowCount and
 * the list control must therefore change together.
 */
#include "CLogSearchDlg.h"
#include "orvo/controls/SetDlgItemLangText.h"

#include <filesystem>

#include "orvo/controls/MessageBoxes.h"
#include "orvo/controls/RequireUserRight.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/LogExport.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/UserAccounts.h"
#include "orvo/engine/UserRight.h"
#include "orvo/resources/OrvoResources.h"
#include "os/Clock.h"
#include "platform/ui/DialogBuilders.h"
#include "platform/ui/Shell.h"

namespace {
using namespace platform::ui::templates;
// CBS_DROPDOWNLIST rules out typed text, and without CBS_SORT the entries keep the order they were
// added in. The search depends on both, as it passes on positions.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
const DialogTemplate kCLogSearchDlgTemplate =
    Dialog(CLogSearchDlg::IDD, 682, 416, WS_CHILD,
           {Static(IDC_LOGSEARCH_USER_LABEL, 10, 14, 45, 8),
            Combo(IDC_LOGSEARCH_USER, 58, 12, 90, 120, kList),
            Static(IDC_LOGSEARCH_LOG_TYPE_LABEL, 160, 14, 45, 8),
            Combo(IDC_LOGSEARCH_LOG_TYPE, 208, 12, 90, 60, kList),
            Static(IDC_LOGSEARCH_TYPE_LABEL, 310, 14, 55, 8),
            Combo(IDC_LOGSEARCH_TYPE, 368, 12, 100, 160, kList),
            Static(IDC_LOGSEARCH_START_LABEL, 10, 40, 45, 8),
            DateTime(IDC_LOGSEARCH_START_DATE, 58, 38, 70, 13, DTS_SHORTDATEFORMAT),
            DateTime(IDC_LOGSEARCH_START_TIME, 132, 38, 60, 13, DTS_TIMEFORMAT | DTS_UPDOWN),
            Static(IDC_LOGSEARCH_END_LABEL, 210, 40, 45, 8),
            DateTime(IDC_LOGSEARCH_END_DATE, 258, 38, 70, 13, DTS_SHORTDATEFORMAT),
            DateTime(IDC_LOGSEARCH_END_TIME, 332, 38, 60, 13, DTS_TIMEFORMAT | DTS_UPDOWN),
            Button(IDC_LOGSEARCH_SEARCH, 490, 22, 40, 15, WS_TABSTOP),
            Button(IDC_LOGSEARCH_EXPORT, 540, 22, 40, 15, WS_TABSTOP),
            List(IDC_LOGSEARCH_LIST, 0, 74, 682, 342, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER)});
const DialogRegistrar kCLogSearchDlgRegistration(kCLogSearchDlgTemplate);

// Read afresh on each call, so a change of user takes effect at the next filling or search.
std::string CurrentUserName() {
    CurrentUserRecord record;
    CurrentUser::Instance()->GetRecord(&record);
    return record.userName;
}

// One value shared by all instances of the view, created on first use and kept until the program
// exits.
std::string& LastExport() {
    static std::string file; // proposed again by the next export of the run
    return file;
}

} // namespace

BEGIN_MESSAGE_MAP(CLogSearchDlg, CDialog)
ON_CBN_SELCHANGE(IDC_LOGSEARCH_LOG_TYPE, &CLogSearchDlg::OnLogTypeChanged)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_LOGSEARCH_START_DATE, &CLogSearchDlg::OnStartDateChanged)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_LOGSEARCH_START_TIME, &CLogSearchDlg::OnStartTimeChanged)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_LOGSEARCH_END_DATE, &CLogSearchDlg::OnEndDateChanged)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_LOGSEARCH_END_TIME, &CLogSearchDlg::OnEndTimeChanged)
ON_BN_CLICKED(IDC_LOGSEARCH_SEARCH, &CLogSearchDlg::OnSearch)
ON_BN_CLICKED(IDC_LOGSEARCH_EXPORT, &CLogSearchDlg::OnExport)
ON_WM_TIMER()
ON_WM_SHOWWINDOW()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CLogSearchDlg::CLogSearchDlg(CWnd* parent) : CDialog(IDD, parent) {}

// Destroys the window while the control members attached to it still exist.
CLogSearchDlg::~CLogSearchDlg() {
    if (m_hWnd)
        DestroyWindow();
}

const std::string& CLogSearchDlg::LastExportFile() {
    return LastExport();
}

void CLogSearchDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LOGSEARCH_LIST, m_list);
    DDX_Control(dx, IDC_LOGSEARCH_USER, m_user);
    DDX_Control(dx, IDC_LOGSEARCH_LOG_TYPE, m_logType);
    DDX_Control(dx, IDC_LOGSEARCH_TYPE, m_type);
    DDX_Control(dx, IDC_LOGSEARCH_START_DATE, m_startDate);
    DDX_Control(dx, IDC_LOGSEARCH_END_DATE, m_endDate);
    DDX_Control(dx, IDC_LOGSEARCH_START_TIME, m_startTime);
    DDX_Control(dx, IDC_LOGSEARCH_END_TIME, m_endTime);
    DDX_Control(dx, IDC_LOGSEARCH_SEARCH, m_search);
    DDX_Control(dx, IDC_LOGSEARCH_EXPORT, m_export);
}

BOOL CLogSearchDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(RGB(0xB4, 0xB4, 0xB4));
    static const std::pair<int, int> kLabels[] = {{IDC_LOGSEARCH_USER_LABEL, 649},
                                                  {IDC_LOGSEARCH_LOG_TYPE_LABEL, 895},
                                                  {IDC_LOGSEARCH_TYPE_LABEL, 707},
                                                  {IDC_LOGSEARCH_START_LABEL, 376},
                                                  {IDC_LOGSEARCH_END_LABEL, 377}};
    for (const auto& [control, text] : kLabels)
        SetDlgItemText(control, LangText(text));
    const struct {
        CButtonST* button;
        UINT hover, normal;
        int tip;
    } buttons[] = {{&m_search, kBmpSearchButtonHover, kBmpSearchButtonNormal, 657},
                   {&m_export, kBmpExportButtonHover, kBmpExportButtonNormal, 357}};
    for (const auto& b : buttons) {
        b.button->SetWindowText(CString());
        b.button->SetBitmaps(b.hover, RGB(255, 0, 255), b.normal, RGB(255, 0, 255));
        b.button->DrawTransparent();
        b.button->DrawBorder(FALSE);
        b.button->SetTooltipText(LangText(b.tip));
    }
    FillUserList();
    m_logType.ResetContent();
    // The order matters: OnLogTypeChanged and the query work with the positions 0, 1 and 2, not
    // with the texts.
    for (int id : {896, 707, 897})
        m_logType.AddString(LangText(id));
    m_logType.SetCurSel(0);
    // The table must exist before OnLogTypeChanged, which fills the kind box from it. That call is
    // made by hand because SetCurSel sends no selection change message.
    m_types = orvo::engine::BuildLogTypeTable();
    OnLogTypeChanged();
    m_range = DefaultLogTimeRange(platform::os::UtcMillis());
    ShowRange();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // A list view always aligns its first column to the left, so column 0 stays empty with no
    // width and the visible, centred columns start at 1.
    m_list.InsertColumn(0, "", LVCFMT_CENTER, 0);
    int column = 1;
    // The width of 10 is only a start value; SetColumnWidths replaces it below.
    for (int id : {341, 649, 895, 324, 900})
        m_list.InsertColumn(column++, LangText(id), LVCFMT_CENTER, 10);
    SetColumnWidths();
    m_list.InitSkinScroll();
    return TRUE;
}

// Shares the client width out in elevenths, the last column giving up 3 pixels. A width of 1100
// gives 0, 100, 200, 200, 200 and 397, which adds up to 1097.
void CLogSearchDlg::SetColumnWidths() {
    CRect r;
    m_list.GetClientRect(&r);
    const int w = r.Width();
    const int widths[6] = {0, w / 11, 2 * w / 11, 2 * w / 11, 2 * w / 11, 4 * w / 11 - 3};
    for (int i = 0; i < 6; ++i)
        m_list.SetColumnWidth(i, widths[i]);
}

void CLogSearchDlg::Relayout(int, int) {
    if (!GetSafeHwnd())
        return;
    CRect c;
    GetClientRect(&c);
    // 120 pixels stay free above the list and 4 below it: in a client 600 high the list is 476
    // high and ends at 596. The column widths follow the new client width, so they are set after
    // the move.
    m_list.MoveWindow(c.left, c.top + 120, c.Width(), c.Height() - 124);
    SetColumnWidths();
    m_list.InitSkinScroll();
}

// Remembers the selection by its text, because positions shift when accounts come or go. A name
// that is no longer there falls back to the first entry.
void CLogSearchDlg::FillUserList() {
    CString kept;
    if (m_user.GetCurSel() >= 0)
        m_user.GetLBText(m_user.GetCurSel(), kept);
    m_user.ResetContent();
    const std::string current = CurrentUserName();
    if (IsAdminName(current)) {
        // This entry must stay first, since the query receives the selected position as well as
        // the text. If the accounts can't be read, it is the only one.
        m_user.AddString(LangText(894));
        std::vector<orvo::engine::UserAccount> accounts;
        if (orvo::engine::ListUserAccounts(&accounts))
            for (const auto& account : accounts)
                m_user.AddString(account.name.c_str());
    } else {
        m_user.AddString(current.c_str());
    }
    const int at = kept.empty() ? -1 : m_user.FindStringExact(-1, kept.c_str());
    m_user.SetCurSel(at >= 0 ? at : 0);
}

void CLogSearchDlg::OnShowWindow(BOOL show, UINT status) {
    CDialog::OnShowWindow(show, status);
    // The handle check skips a show message that arrives before the user box is bound;
    // OnInitDialog fills the box itself.
    if (show && m_user.GetSafeHwnd())
        FillUserList();
}

void CLogSearchDlg::OnLogTypeChanged() {
    m_type.ResetContent();
    const int selection = m_logType.GetCurSel();
    CWnd* label = GetDlgItem(IDC_LOGSEARCH_TYPE_LABEL);
    // With the first entry, or with no selection, there is no kind to choose: the box stays empty
    // and hidden, and its selection reads as -1 in the query.
    if (selection != 1 && selection != 2) {
        if (label)
            label->ShowWindow(SW_HIDE);
        m_type.ShowWindow(SW_HIDE);
        return;
    }
    // The table holds the alarm kinds first, then the rest. Selection 1 lists entries 0 to
    // kAlarmLogTypeCount - 1, and selection 2 those from kAlarmLogTypeCount to the end. Position p
    // in the box thus stands for entry first + p, and no entry may be skipped while filling,
    // because the query gets only p.
    const size_t first = selection == 1 ? 0 : orvo::engine::kAlarmLogTypeCount;
    const size_t last = selection == 1 ? orvo::engine::kAlarmLogTypeCount : m_types.size();
    for (size_t i = first; i < last; ++i)
        m_type.AddString(orvo::engine::LogTypeText(m_types, static_cast<int32_t>(m_types[i].major),
                                                   static_cast<int32_t>(m_types[i].minor))
                             .data());
    m_type.SetCurSel(0);
    if (label) {
        label->SetWindowText(LangText(selection == 1 ? 707 : 897));
        label->ShowWindow(SW_SHOW);
    }
    m_type.ShowWindow(SW_SHOW);
}

CDateTimeCtrl& CLogSearchDlg::Picker(RangeEnd which, PickerPart part) {
    if (which == RangeEnd::Start)
        return part == PickerPart::Date ? m_startDate : m_startTime;
    return part == PickerPart::Date ? m_endDate : m_endTime;
}

void CLogSearchDlg::ShowRange() {
    m_startDate.SetTime(&m_range.start);
    m_startTime.SetTime(&m_range.start);
    m_endDate.SetTime(&m_range.end);
    m_endTime.SetTime(&m_range.end);
}

// Shared by the four picker notifications. m_range holds the valid range and the pickers only
// display it, so they are written back from it whatever ApplyPickerChange decided.
void CLogSearchDlg::PickerChanged(RangeEnd which, PickerPart part, LRESULT* result) {
    *result = 0;
    SYSTEMTIME picked;
    // A picker returns a full date and time even when it shows only one of them; the part argument
    // tells ApplyPickerChange which half was edited.
    Picker(which, part).GetTime(&picked);
    ApplyPickerChange(&m_range, which, part, picked);
    // Accepted: both pickers of the end show it; refused: the changed one springs back.
    const SYSTEMTIME& value = which == RangeEnd::Start ? m_range.start : m_range.end;
    Picker(which, PickerPart::Date).SetTime(&value);
    Picker(which, PickerPart::Time).SetTime(&value);
}

// Disables the button first, so each early return has to enable it again. After a listed result it
// stays disabled until kListedTimer fires a second later, which keeps fast repeated clicks from
// starting more searches.
void CLogSearchDlg::OnSearch() {
    m_search.EnableWindow(FALSE);
    if (!RequireUserRight(RIGHT_LOG_SEARCH)) {
        m_search.EnableWindow(TRUE);
        return;
    }
    CString userText;
    if (m_user.GetCurSel() >= 0)
        m_user.GetLBText(m_user.GetCurSel(), userText);
    // The times come from m_range, not from the pickers. The current user is passed next to the
    // selected one, so the query can tell who is asking.
    const orvo::engine::LogSearchQuery query = orvo::engine::MakeLogSearchQuery(
        CurrentUserName(), m_user.GetCurSel(), userText, m_logType.GetCurSel(), m_type.GetCurSel(),
        FormatLogSearchTime(m_range.start), FormatLogSearchTime(m_range.end));
    std::vector<orvo::engine::LogRow> rows;
    if (!orvo::engine::SearchOperationLog(query, &rows)) {
        m_search.EnableWindow(TRUE); // reported by the database layer; the rows stay
        return;
    }
    // The old rows go only once the new search has succeeded.
    m_list.DeleteAllItems();
    m_listed.clear();
    m_rowCount = 0;
    if (rows.empty()) {
        m_search.EnableWindow(TRUE);
        SetTimer(kEmptyTimer, kTimerMs);
        return;
    }
    m_listed = orvo::engine::MakeLogListRows(rows, m_types);
    for (const auto& row : m_listed) {
        // m_rowCount is both the number of rows so far and the next free position, so each row is
        // appended and list row i shows m_listed[i].
        const int at = m_list.InsertItem(m_rowCount, "");
        m_list.SetItemText(at, 1, row.number.c_str());
        m_list.SetItemText(at, 2, row.user.c_str());
        m_list.SetItemText(at, 3, row.type.c_str());
        m_list.SetItemText(at, 4, row.time.c_str());
        m_list.SetItemText(at, 5, row.details.c_str());
        ++m_rowCount;
    }
    // Row 0 exists here, because an empty result has returned above.
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Written after the search has run, so the row for this search is not among its own results.
    WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_LOG_SEARCH, LangText(657));
    SetTimer(kListedTimer, kTimerMs);
}

void CLogSearchDlg::OnExport() {
    // Nothing listed means nothing to export, so no file dialog opens.
    if (m_rowCount <= 0)
        return;
    const auto picked =
        platform::ui::PickFile(true, std::string(), LastExport(), "Binary File(*.txt)|*.txt;||");
    if (!picked || picked->empty())
        return;
    std::filesystem::path path(*picked);
    // Only a name without an extension gets one: "log" becomes "log.txt", while "log.csv" and
    // "site.2" stay as they are.
    if (path.extension().empty())
        path += ".txt";
    // Remembered before the write, so the name is proposed again even after a failed export.
    LastExport() = path.string();
    if (!orvo::engine::WriteLogExport(path, m_listed)) {
        ShowMessageById(276, 0); // the file that was there before is left as it was
        return;
    }
    // Uses the same operation code as a search; only the text, 930 instead of 657, tells the two
    // rows apart.
    WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_LOG_SEARCH, LangText(930));
}

// Killing the timer on its first tick makes it fire once per search.
void CLogSearchDlg::OnTimer(UINT_PTR id) {
    if (id != kListedTimer && id != kEmptyTimer)
        return;
    m_search.EnableWindow(TRUE);
    KillTimer(id);
}

// Dialog and static texts share the grey brush; other kinds, such as the list and the boxes, keep
// the base class colours.
CBrush* CLogSearchDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (kind == CTLCOLOR_DLG)
        return &m_brush;
    if (kind == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
        return &m_brush;
    }
    return CDialog::OnCtlColor(dc, wnd, kind);
}
