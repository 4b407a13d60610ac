/*
 * Drives the whole camera menu from one table, kIpcMenuRows: the template, the hover labels, the
 * click messages and the group pictures all come from it. A click reaches OnLabel, which looks up
 * the label's message and sends it to the parent window. LayoutForDeviceType then adapts the
 * visible labels to the camera model and may be called again for each camera. Places are reckoned
 * in pixels and turned into dialog units when the template is built.
 */
#include "CRemoteIPCMenu.h"

#include "IpcCameraModels.h"
#include "IpcConfigMessages.h"

#include "orvo/resources/OrvoResources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;

// One label of the menu. Its id must be unique, because LabelMessage stops at the first match, and
// must lie within the message map's click range.
struct IpcMenuLabelSpec {
    int id;
    int text;
    UINT message;
    int column; ///< place in its row (two labels may share one)
    // When false, no CIpcMenuLabel is made or attached; the plain static control still reports its
    // clicks.
    bool hover = true;
};
// A row's index in the table gives its vertical place and the index of its picture in m_pictures.
struct IpcMenuRow {
    UINT picture;
    std::vector<IpcMenuLabelSpec> labels;
};
// Labels sharing a column are alternatives: 1865 and 1869, and 1761 and 1766, are shown in turn by
// LayoutForDeviceType, never together. With fewer rows than kRows, the rest would be empty rows
// with picture 0.
const IpcMenuRow kIpcMenuRows[CRemoteIPCMenu::kRows] = {
    {kBmpConfigGroupBasic, {{1760, 966, WM_RCFG_IPC_SHOW_TIME, 0}}},
    {kBmpConfigGroupLive,
     {{1764, 993, WM_RCFG_IPC_SHOW_OSD, 0},
      {1863, 317, WM_RCFG_IPC_SHOW_AUDIO, 1},
      {1865, 994, WM_RCFG_IPC_SHOW_ISP, 2},
      {1869, 994, WM_RCFG_IPC_SHOW_ISP_DOME, 2, false},
      {1866, 578, WM_RCFG_IPC_SHOW_VIDEO_MASK, 3}}},
    {kBmpConfigGroupRecord,
     {{1762, 968, WM_RCFG_IPC_SHOW_RECORD, 0},
      {1758, 964, WM_RCFG_IPC_SHOW_ENCODE, 1},
      {1862, 995, WM_RCFG_IPC_SHOW_CAPTURE, 2}}},
    {kBmpConfigGroupAlarm,
     {{1867, 379, WM_RCFG_IPC_SHOW_MOTION, 0},
      {1868, 1019, WM_RCFG_IPC_SHOW_ALARM_IO, 1},
      {2179, 1041, WM_RCFG_IPC_SHOW_PIR, 2}}},
    {kBmpConfigGroupNetwork,
     {{1759, 965, WM_RCFG_IPC_SHOW_NETWORK, 0},
      {1859, 996, WM_RCFG_IPC_SHOW_PPPOE, 1},
      {1860, 580, WM_RCFG_IPC_SHOW_DDNS, 2},
      {1861, 581, WM_RCFG_IPC_SHOW_MAIL, 3},
      {1979, 1001, WM_RCFG_IPC_SHOW_FTP, 4},
      {1993, 1014, WM_RCFG_IPC_SHOW_WIFI, 5}}},
    {kBmpConfigGroupPtz,
     {{1761, 967, WM_RCFG_IPC_SHOW_PTZ, 0}, {1766, 442, WM_RCFG_IPC_SHOW_PTZ_ADVANCE, 0, false}}},
    {kBmpConfigGroupAccount, {{1864, 443, WM_RCFG_IPC_SHOW_USERS, 0}}},
    {kBmpConfigGroupAdvanced,
     {{1763, 171, WM_RCFG_IPC_SHOW_DISK, 0},
      {1821, 353, WM_RCFG_IPC_SHOW_LOG, 1},
      {1999, 1018, WM_RCFG_IPC_SHOW_COLOR_TO_BLACK, 2},
      {1870, 27, WM_RCFG_IPC_SHOW_IR_LAMP, 3}}},
    {kBmpConfigGroupDevice,
     {{1765, 143, WM_RCFG_IPC_SHOW_DEVICE_INFO, 0},
      {1841, 136, WM_RCFG_IPC_SHOW_RESTART, 1},
      {1840, 142, WM_RCFG_IPC_SHOW_DEFAULTS, 2},
      {1844, 129, WM_RCFG_IPC_SHOW_UPGRADE, 3},
      {1845, 126, WM_RCFG_IPC_SHOW_RUN_STATE, 4},
      {1858, 116, WM_RCFG_IPC_SHOW_VERSION, 5}}},
};

// Pixel places, written into the template in dialog units.
constexpr int kIpcMenuTop = 14, kIpcMenuRowHeight = 50, kIpcMenuPictureX = 16, kIpcMenuFirstX = 86,
              kIpcMenuStep = 124, kIpcMenuWidth = 122, kIpcMenuHeight = 20;
// Takes 1.5 pixels to a horizontal unit and rounds down: 86 pixels become 57 units.
int IpcMenuDx(int px) {
    return px * 2 / 3;
}
// Takes 13 pixels to 8 vertical units and rounds down: the first label row, at 14 + 10 = 24
// pixels, becomes 14 units.
int IpcMenuDy(int px) {
    return px * 8 / 13;
}
int IpcMenuRowTop(int row) {
    return kIpcMenuTop + row * kIpcMenuRowHeight;
}

platform::ui::DialogTemplate IpcMenuTemplate() {
    std::vector<DialogItemTemplate> items;
    // The offset of 10 centres a 20-pixel label beside its 40-pixel picture. Column 5 starts at 86
    // + 5 * 124 = 706 pixels, or 470 units, and is 81 units wide, so it ends inside the 620-unit
    // page. Without SS_NOTIFY a static control would not report clicks.
    for (int r = 0; r < CRemoteIPCMenu::kRows; ++r)
        for (const IpcMenuLabelSpec& l : kIpcMenuRows[r].labels)
            items.push_back(Static(l.id, IpcMenuDx(kIpcMenuFirstX + l.column * kIpcMenuStep),
                                   IpcMenuDy(IpcMenuRowTop(r) + 10), IpcMenuDx(kIpcMenuWidth),
                                   IpcMenuDy(kIpcMenuHeight), SS_NOTIFY, TextId(l.text)));
    platform::ui::DialogTemplate t = Dialog(CRemoteIPCMenu::IDD, 620, 400, WS_CHILD, {});
    t.items = std::move(items);
    return t;
}
// Must stay below kIpcMenuRows: objects in one source file are initialised from top to bottom, and
// building the template reads the table.
const DialogRegistrar kCRemoteIPCMenuRegistration(IpcMenuTemplate());
} // namespace

// The brush is emptied before it is made anew, since the base class may already have filled it.
// Its grey has to equal the menu's own brush, or the labels would stand out as boxes.
CIpcMenuLabel::CIpcMenuLabel() {
    m_normalColor = RGB(0, 0, 0);
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(RGB(180, 180, 180));
}

// The range takes in every label id of the table, from 1758 to 2179. A label with an id outside it
// would show but not react to clicks.
BEGIN_MESSAGE_MAP(CRemoteIPCMenu, CDialog)
ON_CONTROL_RANGE(STN_CLICKED, 1700, 2200, &CRemoteIPCMenu::OnLabel)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CRemoteIPCMenu::CRemoteIPCMenu() : CDialog(IDD, nullptr) {
    // Makes 29 objects for the 31 labels, as two have no hover look. They exist before the window
    // does, ready to be attached.
    for (const IpcMenuRow& row : kIpcMenuRows)
        for (const IpcMenuLabelSpec& l : row.labels)
            if (l.hover)
                m_hoverLabels.push_back(std::make_unique<CIpcMenuLabel>());
}

void CRemoteIPCMenu::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // Counts hover labels only, in the same table order as the constructor, which pairs each
    // control with its own object. Both loops must keep the same condition, or n would run out of
    // step with the list.
    size_t n = 0;
    for (const IpcMenuRow& row : kIpcMenuRows)
        for (const IpcMenuLabelSpec& l : row.labels)
            if (l.hover)
                DDX_Control(dx, l.id, *m_hoverLabels[n++]);
}

BOOL CRemoteIPCMenu::OnInitDialog() {
    m_brush.CreateSolidBrush(RGB(180, 180, 180));
    // A negative height asks for characters 15 pixels high, not for a 15-pixel line cell.
    m_font.CreateFont(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS,
                      "Arial");
    CDialog::OnInitDialog();
    for (CWnd* child : Children())
        child->SetFont(&m_font, FALSE);
    for (int r = 0; r < kRows; ++r)
        m_pictures[r].LoadBitmap(kIpcMenuRows[r].picture);
    // Until a camera is opened: the ordinary model's labels.
    LayoutForDeviceType(0);
    return TRUE;
}

// Needs no window, only the table. The 0 for an unknown id cannot be mistaken for a show message,
// as those all lie above WM_USER.
UINT CRemoteIPCMenu::LabelMessage(int id) {
    for (const IpcMenuRow& row : kIpcMenuRows)
        for (const IpcMenuLabelSpec& l : row.labels)
            if (l.id == id)
                return l.message;
    return 0;
}

void CRemoteIPCMenu::OnLabel(UINT id) {
    const UINT message = LabelMessage(static_cast<int>(id));
    // Ids in the click range that belong to no label give 0 and are ignored. The send returns only
    // when the parent has handled the message.
    if (message)
        if (CWnd* parent = GetParent())
            parent->SendMessage(message, 0, 0);
}

void CRemoteIPCMenu::OnPaint() {
    CPaintDC dc(this);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    for (int r = 0; r < kRows; ++r) {
        CBitmap* old = mem.SelectObject(&m_pictures[r]);
        // The place goes through the same dialog units as the labels, so both move together with
        // the dialog font; the picture itself is copied at a fixed 58 x 40 pixels.
        const CRect at =
            MapDialogRect(CRect(IpcMenuDx(kIpcMenuPictureX), IpcMenuDy(IpcMenuRowTop(r)), 0, 0));
        dc.BitBlt(at.left, at.top, 58, 40, &mem, 0, 0, SRCCOPY);
        // The old bitmap goes back because a bitmap can be selected into only one device context
        // at a time and should not be deleted while selected.
        mem.SelectObject(old);
    }
}

CBrush* CRemoteIPCMenu::OnCtlColor(CDC* dc, CWnd*, UINT kind) {
    if (kind == CTLCOLOR_STATIC && dc) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
    }
    return &m_brush;
}

void CRemoteIPCMenu::ShowLabel(int id, bool show) {
    if (CWnd* w = GetDlgItem(id))
        w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

CRect CRemoteIPCMenu::LabelRect(int id) const {
    CRect r;
    if (CWnd* w = GetDlgItem(id)) {
        w->GetWindowRect(&r);
        // The window rectangle comes in screen coordinates, while MoveWindow on a child expects
        // those of the parent's client area.
        ScreenToClient(&r);
    }
    return r;
}

bool CRemoteIPCMenu::IsLabelShown(int id) const {
    CWnd* w = GetDlgItem(id);
    // Reads the label's own style bit, so the answer holds even while the menu itself is hidden.
    return w && (w->GetStyle() & WS_VISIBLE);
}

void CRemoteIPCMenu::LayoutForDeviceType(uint32_t model) {
    // Covers only the first dome group; dome below joins it with the IR-lamp group, which gives
    // the same models as IsPtzDomeModel.
    const bool ptzDome = model >= 0xA10 && model <= 0xA12;
    const bool irDome = IsIrDomeModel(model);
    const bool pir = IsPirModel(model);
    const bool dome = ptzDome || irDome;
    // Every call sets each model-dependent label one way or the other, so nothing shown for the
    // last camera lingers. Model 0xA21 hides Wi-Fi, PTZ, Color to Black and ISP and shows dome
    // ISP, PTZ Advanced and IR Control; model 0 does the reverse.
    ShowLabel(IDC_IPC_MENU_WIFI, !dome);
    ShowLabel(IDC_IPC_MENU_PTZ, !dome);
    ShowLabel(IDC_IPC_MENU_COLOR_TO_BLACK, !dome);
    ShowLabel(IDC_IPC_MENU_ISP, !dome);
    ShowLabel(IDC_IPC_MENU_PIR, pir);
    ShowLabel(IDC_IPC_MENU_ISP_DOME, dome);
    ShowLabel(IDC_IPC_MENU_PTZ_ADVANCE, dome);
    ShowLabel(IDC_IPC_MENU_IR_LAMP, irDome);
    // The move stays for later cameras; their layouts hide the IR label.
    if (irDome)
        if (CWnd* ir = GetDlgItem(IDC_IPC_MENU_IR_LAMP)) {
            // A hidden window keeps its rectangle, so the Color to Black label still yields its
            // place. That label never moves, so repeating the call changes nothing.
            ir->MoveWindow(LabelRect(IDC_IPC_MENU_COLOR_TO_BLACK));
            ir->Invalidate();
        }
    Invalidate();
}
