/*
 * Runs a child panel whose check boxes are themselves the record of the chosen kinds: ticks are
 * read back from the controls whenever they are needed. SetDevice switches between the camera
 * rules (one kind at a time, Pir possible) and the DVR rules (kinds may combine, no Pir), and
 * m_cameraMode carries that choice into the mask and into ShowRecordTypeBoxes. The click handlers
 * keep All and the single kinds apart. Search and Cancel are handed to the parent window, which
 * then asks this panel for the day and the mask.
 */
#include "CSearchTimeDlg.h"

#include <ctime>

#include "ResultListLook.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "os/ByteIo.h"
#include "os/OsHelpers.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCSearchTimeDlgTemplate = Dialog(
    CSearchTimeDlg::IDD, 152, 170, WS_CHILD,
    {Check(IDC_TIME_ALL, 6, 106, 80, 10, TextId(381)),
     Check(IDC_TIME_SCHEDULE, 6, 117, 80, 10, TextId(423)),
     Check(IDC_TIME_SENSOR, 6, 128, 80, 10, TextId(425)),
     Check(IDC_TIME_MOTION, 6, 139, 80, 10, TextId(424)),
     Check(IDC_TIME_PIR, 6, 150, 80, 10, TextId(1050)), Button(IDC_TIME_SEARCH, 100, 150, 40, 14)});
const DialogRegistrar kCSearchTimeDlgRegistration(kCSearchTimeDlgTemplate);
constexpr uint32_t kCapabilityItem = 0xB090;
} // namespace

// The kinds need three ranges because their ids are not contiguous: 1083 to 1084, then 1086, then
// 1088. One range over all of them would also take in All (1085), which has its own handler.
BEGIN_MESSAGE_MAP(CSearchTimeDlg, CDialog)
ON_BN_CLICKED(IDC_TIME_SEARCH, &CSearchTimeDlg::OnSearch)
ON_BN_CLICKED(IDC_TIME_ALL, &CSearchTimeDlg::OnAll)
ON_CONTROL_RANGE(BN_CLICKED, IDC_TIME_MOTION, IDC_TIME_SENSOR, &CSearchTimeDlg::OnKind)
ON_CONTROL_RANGE(BN_CLICKED, IDC_TIME_PIR, IDC_TIME_PIR, &CSearchTimeDlg::OnKind)
ON_CONTROL_RANGE(BN_CLICKED, IDC_TIME_SCHEDULE, IDC_TIME_SCHEDULE, &CSearchTimeDlg::OnKind)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSearchTimeDlg::CSearchTimeDlg(CWnd* parent) : CDialog(IDD, parent) {}

// The window is destroyed here, while the brush, button and calendar members still exist; by the
// time the base destructor runs they are already gone.
CSearchTimeDlg::~CSearchTimeDlg() {
    if (m_hWnd)
        DestroyWindow();
}

BOOL CSearchTimeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(RGB(0xB4, 0xB4, 0xB4));
    m_search.SubclassDlgItem(IDC_TIME_SEARCH, this);
    m_search.SetWindowText(CString());
    m_search.SetBitmaps(670, RGB(255, 0, 255), 669, RGB(255, 0, 255));
    m_search.DrawBorder(FALSE);
    m_search.DrawTransparent();
    m_calendar.Create(CPoint(5, 0), this);
    // These are the same text ids as in the template above, so a changed caption has to be changed
    // in both places.
    const std::pair<int, int> captions[] = {{IDC_TIME_MOTION, 424},
                                            {IDC_TIME_SENSOR, 425},
                                            {IDC_TIME_ALL, 381},
                                            {IDC_TIME_SCHEDULE, 423},
                                            {IDC_TIME_PIR, 1050}};
    for (const auto& [id, text] : captions)
        SetDlgItemText(id, LangText(text));
    // The panel starts with no device: All is ticked and Pir stays hidden until SetDevice meets a
    // camera.
    Check(IDC_TIME_ALL, true);
    Show(IDC_TIME_PIR, false);
    LayoutBoxes();
    return TRUE;
}

// Cancel does not close the panel; it is posted to the parent, so this handler returns before the
// parent acts on it.
void CSearchTimeDlg::OnCancel() {
    if (CWnd* main = GetParent())
        main->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

bool CSearchTimeDlg::Checked(int id) const {
    const CWnd* w = GetDlgItem(id);
    return w && const_cast<CWnd*>(w)->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CSearchTimeDlg::Check(int id, bool on) {
    if (CWnd* w = GetDlgItem(id))
        w->SendMessage(BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CSearchTimeDlg::Show(int id, bool on) {
    if (CWnd* w = GetDlgItem(id))
        w->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

// The values fill RecordTypeChecks by position, so their order here has to follow that type and
// not the order on screen.
RecordTypeChecks CSearchTimeDlg::ReadBoxes() const {
    return {Checked(IDC_TIME_ALL), Checked(IDC_TIME_MOTION), Checked(IDC_TIME_SENSOR),
            Checked(IDC_TIME_SCHEDULE), Checked(IDC_TIME_PIR)};
}

void CSearchTimeDlg::WriteBoxes(const RecordTypeChecks& b) {
    Check(IDC_TIME_ALL, b.all);
    Check(IDC_TIME_MOTION, b.motion);
    Check(IDC_TIME_SENSOR, b.sensor);
    Check(IDC_TIME_SCHEDULE, b.schedule);
    Check(IDC_TIME_PIR, b.pir);
}

void CSearchTimeDlg::ShowRecordTypeBoxes(int nCmdShow) {
    // The command is remembered as asked, even though Pir stays hidden outside camera mode.
    m_boxesShown = nCmdShow;
    for (int id : {IDC_TIME_ALL, IDC_TIME_SCHEDULE, IDC_TIME_SENSOR, IDC_TIME_MOTION, IDC_TIME_PIR})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(nCmdShow == SW_HIDE || (id == IDC_TIME_PIR && !m_cameraMode) ? SW_HIDE
                                                                                       : nCmdShow);
}

void CSearchTimeDlg::SetDevice(int deviceId, BOOL active) {
    if (!active)
        return;
    // With no device the four common boxes show and All is ticked; the stored device id and mode
    // are left as they were.
    if (deviceId <= 0) {
        for (int id : {IDC_TIME_ALL, IDC_TIME_SENSOR, IDC_TIME_MOTION, IDC_TIME_SCHEDULE})
            Show(id, true);
        Check(IDC_TIME_ALL, true);
        return;
    }
    m_deviceId = static_cast<uint32_t>(deviceId);
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    if (tree->GetDeviceType(m_deviceId) == 1) {
        m_cameraMode = true;
        for (int id :
             {IDC_TIME_PIR, IDC_TIME_SENSOR, IDC_TIME_MOTION, IDC_TIME_SCHEDULE, IDC_TIME_ALL})
            Show(id, true);
        // Ticks made for a DVR may combine several kinds, so they are reduced here before the
        // camera rules apply.
        RecordTypeChecks boxes = ReadBoxes();
        KeepOneCameraKind(&boxes);
        WriteBoxes(boxes);
        // The cache holds both answers, so a camera without Pir is not read again either. Only a
        // successful read adds an entry.
        auto known = m_pirCameras.find(m_deviceId);
        if (known == m_pirCameras.end()) {
            uint8_t block[kCapabilityBlockSize] = {};
            ++m_capabilityReads;
            const int32_t read =
                tree->GetDVRConfig(m_deviceId, kCapabilityItem, 0, block, sizeof block, 0);
            if (read <= 0)
                return; // Pir stays, nothing repainted; the next tick reads again
            // The model is the 32-bit word at byte 4 of the block. emplace returns the new entry's
            // iterator, which makes known valid for the test below.
            known =
                m_pirCameras.emplace(m_deviceId, platform::os::GetU32(block + 4) == kPirCameraModel)
                    .first;
        }
        // All five boxes were shown above, so Pir has to be taken away again for a model without
        // it, before the layout and repaint.
        if (!known->second)
            Show(IDC_TIME_PIR, false);
    } else {
        m_cameraMode = false;
        for (int id : {IDC_TIME_SENSOR, IDC_TIME_MOTION, IDC_TIME_SCHEDULE, IDC_TIME_ALL})
            Show(id, true);
        Show(IDC_TIME_PIR, false);
    }
    LayoutBoxes();
    Invalidate();
}

uint32_t CSearchTimeDlg::GetRecordTypeMask() const {
    return RecordTypeMaskOf(ReadBoxes(), m_cameraMode);
}

int CSearchTimeDlg::GetSelectedDay(uint32_t* dayStart, uint32_t* dayEnd) const {
    int year = 0, month = 0, day = 0;
    m_calendar.GetClickedDate(&year, &month, &day);
    // Without a chosen day the outputs are left alone, so the caller must test the result before
    // using them.
    if (day < 1 || day > 31)
        return 0;
    struct tm f {};
    // struct tm counts years from 1900 and months from 0: 10 March 2024 becomes 124, 2, 10. That
    // day starts at 1710028800 and, 86399 seconds later, ends at 1710115199, its last second
    // included.
    f.tm_year = year - 1900;
    f.tm_mon = month - 1;
    f.tm_mday = day;
    const int64_t start = CalendarToSeconds(f);
    *dayStart = static_cast<uint32_t>(start);
    *dayEnd = static_cast<uint32_t>(start + 86399);
    return 1;
}

void CSearchTimeDlg::SetMarkedDays(const uint32_t* monthMasks, int monthCount, int firstYear,
                                   int firstMonth) {
    m_calendar.SetMarkedDays(monthMasks, monthCount, firstYear, firstMonth);
}

void CSearchTimeDlg::OnSearch() {
    // Sent, not posted: the parent has finished handling the command when this returns.
    if (CWnd* main = GetParent())
        main->SendMessage(WM_COMMAND, IDC_TIME_SEARCH, 0);
}

void CSearchTimeDlg::OnAll() {
    // Only ticking All clears the kinds; unticking it leaves them as they are.
    if (Checked(IDC_TIME_ALL))
        for (int id : {IDC_TIME_MOTION, IDC_TIME_SENSOR, IDC_TIME_PIR, IDC_TIME_SCHEDULE})
            Check(id, false);
}

void CSearchTimeDlg::OnKind(UINT id) {
    // Any click on a kind drops All, also one that unticks the kind. On a DVR, Motion followed by
    // Sensor leaves both ticked; on a camera only Sensor remains.
    Check(IDC_TIME_ALL, false);
    // A camera searches one kind or all; a DVR may combine kinds.
    if (m_deviceId != 0 && CDeviceTreeManager::Instance()->GetDeviceType(m_deviceId) == 1)
        for (int other : {IDC_TIME_MOTION, IDC_TIME_SENSOR, IDC_TIME_SCHEDULE, IDC_TIME_PIR})
            if (other != static_cast<int>(id))
                Check(other, false);
}

void CSearchTimeDlg::LayoutBoxes() {
    // The Sensor box is the model for left edge, width and height. It is moved without changing
    // these, so repeated calls give the same layout.
    CWnd* sensor = GetDlgItem(IDC_TIME_SENSOR);
    if (!sensor)
        return;
    CRect c, s;
    GetClientRect(&c);
    sensor->GetWindowRect(&s);
    ScreenToClient(&s);
    const int h = s.Height();
    // Each value is the distance of a box's top from the panel's bottom, in steps of h + 5. With h
    // = 16 and a bottom of 300, All lands at 190, Schedule at 211, Sensor at 232, Motion at 253
    // and Pir at 274, ending 10 above the bottom.
    const std::pair<int, int> tops[] = {{IDC_TIME_ALL, 5 * h + 30},
                                        {IDC_TIME_SCHEDULE, 4 * h + 25},
                                        {IDC_TIME_SENSOR, 3 * h + 20},
                                        {IDC_TIME_MOTION, 2 * h + 15},
                                        {IDC_TIME_PIR, h + 10}};
    for (const auto& [id, up] : tops)
        if (CWnd* w = GetDlgItem(id))
            w->MoveWindow(s.left, c.bottom - up, s.Width(), h);
}

void CSearchTimeDlg::OnPaint() {
    // The boxes were laid out by OnSize and SetDevice: moving children while
    // painting would ask for another paint.
    CDialog::OnPaint();
}

void CSearchTimeDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    LayoutBoxes();
    Invalidate();
}

CBrush* CSearchTimeDlg::OnCtlColor(CDC* dc, CWnd*, UINT kind) {
    // Text is drawn without its own background, so the panel's grey shows behind it. The returned
    // brush stays owned by the dialog.
    if (kind == CTLCOLOR_STATIC && dc) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
    }
    return &m_brush;
}
