/*
 * Edits a device's date format, time format, time zone and time server, and sets its clock. The
 * formats, zone and server travel as one block: FillControls loads it into m_state and the
 * controls, ReadControls brings the controls back, and BuildBlocks packs m_state again. The clock
 * goes another way: the two buttons send their request through Host() at once and show the answer.
 * Until the manual box is ticked, timer 1 writes the computer's time into both pickers every
 * second.
 */
#include "CDateTimeDlg.h"

#include "orvo/controls/CWarringDlg.h"
#include "orvo/engine/CLangTable.h"
#include "os/Clock.h"
#include "platform/ui/DialogBuilders.h"

#include <ctime>

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCDateTimeDlgTemplate = Dialog(
    CDateTimeDlg::IDD, 400, 300, WS_CHILD,
    {Static(1162, 20, 20, 95, 10, TextId(460)),
     Combo(IDC_DT_DATE_FORMAT, 120, 18, 150, 100, CBS_DROPDOWNLIST | WS_TABSTOP),
     Static(1165, 20, 40, 95, 10, TextId(461)),
     Combo(IDC_DT_TIME_FORMAT, 120, 38, 150, 100, CBS_DROPDOWNLIST | WS_TABSTOP),
     Static(1167, 20, 60, 95, 10, TextId(462)),
     Combo(IDC_DT_TIME_ZONE, 120, 58, 240, 200, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
     Static(1169, 20, 80, 95, 10, TextId(463)), Check(IDC_DT_NTP_ENABLE, 120, 80, 12, 10),
     Static(1171, 20, 100, 95, 10, TextId(464)),
     Edit(IDC_DT_SERVER, 120, 98, 150, 13, ES_AUTOHSCROLL | WS_TABSTOP, ExStyle(WS_EX_CLIENTEDGE)),
     Button(IDC_DT_UPDATE_NOW, 280, 97, 70, 15, TextId(476)),
     Static(1174, 20, 125, 95, 10, TextId(465)),
     DateTime(IDC_DT_DATE, 120, 123, 80, 13, DTS_SHORTDATEFORMAT),
     DateTime(IDC_DT_TIME, 205, 123, 65, 13, DTS_TIMEFORMAT),
     Check(IDC_DT_MANUAL, 120, 145, 100, 10, TextId(466)),
     Button(IDC_DT_SAVE_NOW, 280, 142, 70, 15, TextId(475)),
     Button(IDC_PAGE_DEFAULT, 220, 265, 54, 16, TextId(479)),
     Button(IDC_PAGE_APPLY, 290, 265, 54, 16, TextId(480))});
// Must stay below the template: objects in one source file are initialised in the order they are
// defined.
const DialogRegistrar kCDateTimeDlgRegistration(kCDateTimeDlgTemplate);

PageLayout DateTimeLayout() {
    PageLayout s;
    s.blocks = {{DVRCFG_DATE_TIME, DvrDateTime::kSize}};
    s.applyId = IDC_PAGE_APPLY;
    s.logCaptionId = 465;
    s.leave = LeavePrompt::OnHide;
    return s;
}

// The time picker shows the time of day only: it keeps its own date.
void SetTimeOfDay(CDateTimeCtrl& picker, const SYSTEMTIME& t) {
    SYSTEMTIME own;
    // Reading the picker first is what preserves its date; only the three time fields are then
    // replaced.
    picker.GetTime(&own);
    own.wHour = t.wHour;
    own.wMinute = t.wMinute;
    own.wSecond = t.wSecond;
    picker.SetTime(&own);
}

// The texts must have consecutive numbers: firstText 477 with count 2 lists 477 and 478. The
// selection comes last because ResetContent drops it.
void FillList(CComboBox& list, int firstText, int count, int selection) {
    list.ResetContent();
    for (int i = 0; i < count; ++i)
        list.AddString(CLangTable::Instance()->GetText(firstText + i).c_str());
    list.SetCurSel(selection);
}
} // namespace

BEGIN_MESSAGE_MAP(CDateTimeDlg, CDvrConfigPage)
ON_BN_CLICKED(IDC_DT_NTP_ENABLE, &CDateTimeDlg::OnNtpSyncCheck)
ON_BN_CLICKED(IDC_DT_MANUAL, &CDateTimeDlg::OnManualSet)
ON_BN_CLICKED(IDC_DT_UPDATE_NOW, &CDateTimeDlg::OnUpdateNow)
ON_BN_CLICKED(IDC_DT_SAVE_NOW, &CDateTimeDlg::OnSaveNow)
ON_EN_CHANGE(IDC_DT_SERVER, &CDateTimeDlg::OnServerChange)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DT_DATE, &CDateTimeDlg::OnDateChange)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DT_TIME, &CDateTimeDlg::OnTimeChange)
ON_WM_TIMER()
END_MESSAGE_MAP()

CDateTimeDlg::CDateTimeDlg(CWnd* parent) : CDvrConfigPage(IDD, DateTimeLayout(), parent) {}

void CDateTimeDlg::DoDataExchange(CDataExchange* dx) {
    CDvrConfigPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_DT_DATE_FORMAT, m_dateFormat);
    DDX_Control(dx, IDC_DT_TIME_FORMAT, m_timeFormat);
    DDX_Control(dx, IDC_DT_TIME_ZONE, m_timeZone);
    DDX_Control(dx, IDC_DT_SERVER, m_serverEdit);
    DDX_Control(dx, IDC_DT_DATE, m_date);
    DDX_Control(dx, IDC_DT_TIME, m_time);
    // The three list indices go straight into m_state, while the boxes and the server text pass
    // through members that ReadControls converts.
    DDX_CBIndex(dx, IDC_DT_DATE_FORMAT, m_state.dateFormatIndex);
    DDX_CBIndex(dx, IDC_DT_TIME_FORMAT, m_state.timeFormatIndex);
    DDX_CBIndex(dx, IDC_DT_TIME_ZONE, m_state.timeZoneIndex);
    DDX_Check(dx, IDC_DT_NTP_ENABLE, m_ntp);
    DDX_Check(dx, IDC_DT_MANUAL, m_manual);
    DDX_Text(dx, IDC_DT_SERVER, m_server);
}

BOOL CDateTimeDlg::OnInitDialog() {
    CDvrConfigPage::OnInitDialog();
    m_serverEdit.LimitText(DateTimePageState::kMaxServerBytes);
    // The upper bound is the last second of 2037, the last full year that a signed 32-bit count of
    // seconds since 1970 can hold.
    SYSTEMTIME first, last;
    first.wYear = 1970;
    last.wYear = 2037;
    last.wMonth = 12;
    last.wDay = 31;
    last.wHour = 23;
    last.wMinute = 59;
    last.wSecond = 59;
    m_date.SetRange(&first, &last);
    return TRUE;
}

// The lists are filled before UpdateData(FALSE), which needs their entries to select from. Every
// fill, defaults included, also clears the manual box and sets the timer going again; setting id 1
// anew replaces a timer that still runs.
void CDateTimeDlg::FillControls(const PageBlocks& blocks, bool) {
    m_state = DateTimePageState::Load(blocks);
    FillList(m_dateFormat, 487, 3, m_state.dateFormatIndex);
    FillList(m_timeFormat, 477, 2, m_state.timeFormatIndex);
    FillList(m_timeZone, 513, DateTimePageState::kTimeZones, m_state.timeZoneIndex);
    m_server = CString(m_state.server);
    m_ntp = m_state.ntpEnable ? 1 : 0;
    m_manual = 0;
    UpdateData(FALSE);
    EnableByChecks();
    ShowComputerTime();
    SetTimer(1, 1000);
}

// UpdateData must run first, since the two lines after it convert the members it fills. The manual
// box and the pickers are not carried into m_state here, so a picked time reaches the device
// through OnSaveNow.
void CDateTimeDlg::ReadControls() {
    UpdateData(TRUE);
    m_state.ntpEnable = m_ntp != 0;
    m_state.server = DateTimePageState::CutServer(m_server);
}

PageBlocks CDateTimeDlg::BuildBlocks(bool) {
    return {DateTimePageState::Build(m_state)};
}

// Goes by m_ntp and m_manual, not by the boxes themselves, so the members must be up to date
// before the call. The server field becomes read-only, not disabled.
void CDateTimeDlg::EnableByChecks() {
    m_serverEdit.SetReadOnly(!m_ntp);
    if (CWnd* w = GetDlgItem(IDC_DT_UPDATE_NOW))
        w->EnableWindow(m_ntp != 0);
    m_date.EnableWindow(m_manual != 0);
    m_time.EnableWindow(m_manual != 0);
    if (CWnd* w = GetDlgItem(IDC_DT_SAVE_NOW))
        w->EnableWindow(m_manual != 0);
}

void CDateTimeDlg::OnNtpSyncCheck() {
    ReadControls();
    EnableByChecks();
}

void CDateTimeDlg::OnManualSet() {
    // Until this read m_manual still holds the value from before the click.
    ReadControls();
    // Without stopping the timer, the next tick would overwrite the time the operator is picking.
    // Unticking starts it again, and the pickers return to the computer's time at the first tick.
    if (m_manual)
        KillTimer(1);
    else
        SetTimer(1, 1000);
    EnableByChecks();
}

void CDateTimeDlg::OnServerChange() {
    // Changes made while the page fills its own controls are not typing and need no cut.
    if (IsFilling())
        return;
    const CString typed = m_serverEdit.GetWindowTextString();
    const std::string cut = DateTimePageState::CutServer(typed);
    // A different length means that the text was cut. The shorter text is put back quietly, and
    // the caret goes to its end so that typing can go on there.
    if (cut.size() != typed.size()) {
        SetTextQuietly(IDC_DT_SERVER, CString(cut));
        m_serverEdit.SetSel(static_cast<int>(cut.size()), static_cast<int>(cut.size()));
    }
}

// Takes year, month and day from one picker and the time of day from the other, whose own date is
// ignored.
SYSTEMTIME CDateTimeDlg::PickedTime() const {
    SYSTEMTIME date, time;
    m_date.GetTime(&date);
    m_time.GetTime(&time);
    date.wHour = time.wHour;
    date.wMinute = time.wMinute;
    date.wSecond = time.wSecond;
    return date;
}

void CDateTimeDlg::SetPickedTime(const SYSTEMTIME& t) {
    m_date.SetTime(&t);
    SetTimeOfDay(m_time, t);
}

void CDateTimeDlg::ShowComputerTime() {
    const std::time_t now = static_cast<std::time_t>(platform::os::UtcMillis() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    SYSTEMTIME t;
    // tm counts years from 1900 and months from 0, SYSTEMTIME from year 0 and month 1: tm_year 124
    // and tm_mon 2 become 2024 and 3.
    t.wYear = WORD(local.tm_year + 1900);
    t.wMonth = WORD(local.tm_mon + 1);
    t.wDay = WORD(local.tm_mday);
    t.wDayOfWeek = WORD(local.tm_wday);
    t.wHour = WORD(local.tm_hour);
    t.wMinute = WORD(local.tm_min);
    t.wSecond = WORD(local.tm_sec);
    SetPickedTime(t);
}

void CDateTimeDlg::OnTimer(UINT_PTR id) {
    if (id == 1)
        ShowComputerTime();
}

void CDateTimeDlg::OnDateChange(NMHDR*, LRESULT* result) {
    SYSTEMTIME d;
    m_date.GetTime(&d);
    // The date picker's value also holds a time of day; this passes it to the time picker.
    SetTimeOfDay(m_time, d);
    *result = 0;
}

void CDateTimeDlg::OnTimeChange(NMHDR*, LRESULT* result) {
    SYSTEMTIME t;
    m_time.GetTime(&t);
    m_date.SetTime(&t);
    *result = 0;
}

// Only answer 1 counts as success (text 549); any other value shows text 550. The box is modal, so
// the caller goes on after it is closed.
void CDateTimeDlg::ShowDeviceAnswer(int32_t answer) {
    CLangTable* t = CLangTable::Instance();
    CWarringDlg box(t->GetText(712), t->GetText(answer == 1 ? 549 : 550), 0, nullptr);
    box.DoModal();
}

void CDateTimeDlg::OnUpdateNow() {
    if (!Host())
        return;
    // Takes the server from the edit field as it stands, so an address that has not been applied
    // yet is used too.
    std::array<uint8_t, DvrDateTime::kNtpServerSize> block =
        DateTimePageState::SyncBlock(m_serverEdit.GetWindowTextString());
    ShowDeviceAnswer(Host()->SyncTime(block.data(), static_cast<uint32_t>(block.size())));
}

void CDateTimeDlg::OnSaveNow() {
    if (!Host())
        return;
    const SYSTEMTIME p = PickedTime();
    // The reverse of the conversion in ShowComputerTime: year 2024 and month 3 become 124 and 2.
    std::tm local{};
    local.tm_year = p.wYear - 1900;
    local.tm_mon = p.wMonth - 1;
    local.tm_mday = p.wDay;
    local.tm_hour = p.wHour;
    local.tm_min = p.wMinute;
    local.tm_sec = p.wSecond;
    const int64_t seconds = DateTimePageState::LocalToUtcSeconds(local);
    // A negative result is reported as failure without asking the device; cast to unsigned, it
    // would turn into a huge time.
    ShowDeviceAnswer(seconds < 0 ? 0 : Host()->ChangTime(static_cast<uint64_t>(seconds)));
}
