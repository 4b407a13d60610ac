/*
 * Builds the DVR page menu from one table of rows and adapts it to the device. The dialog
 * template, the entry controls and their binding all walk kMenuRows in the same order, so the
 * table alone decides which entries exist and where they start. OnInitDialog saves the places that
 * entries may move to; ApplyDeviceModel then keeps the model and ApplyDeviceKind uses it to show,
 * hide and place entries. A click passes through OnEntry to the parent window as a command.
 */
#include "CRemoteConfigMenu.h"

#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/resources/OrvoResources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;

// One menu line; an entry's index in the list is its column in the template.
struct Row {
    UINT picture;
    int headingText;
    std::vector<std::pair<int, int>> entries; // control id, text id
};
// The order is the order on screen. OnInitDialog names rows 1, 2, 4 and 5 by number, so a row
// inserted before them shifts the saved rectangles.
const Row kMenuRows[CRemoteConfigMenu::kRows] = {
    {kBmpConfigGroupBasic, 417, {{1130, 449}, {1131, 459}, {1132, 467}}},
    {kBmpConfigGroupLive, 346, {{1127, 346}, {1171, 575}, {1144, 576}, {1145, 317}, {1151, 578}}},
    {kBmpConfigGroupRecord, 421, {{1140, 414}, {1138, 554}, {1784, 974}}},
    {kBmpConfigGroupSchedule, 422, {{1141, 422}}},
    {kBmpConfigGroupAlarm, 426, {{1148, 429}, {1149, 427}, {1150, 433}, {1152, 434}}},
    {kBmpConfigGroupNetwork,
     437,
     {{1155, 438}, {1640, 300}, {1158, 581}, {1157, 580}, {1159, 572}}},
    {kBmpConfigGroupPtz, 440, {{1161, 441}}},
    {kBmpConfigGroupAccount, 582, {{1164, 574}}},
    {kBmpConfigGroupAdvanced, 444, {{1665, 959}, {2190, 1119}}},
};
// Headings get 2300 to 2308, outside the click range of the message map.
constexpr int kHeadingId = 2300; // + row

// Pixel places, written into the template in dialog units.
constexpr int kTop = 14, kRowHeight = 56, kPictureX = 20, kHeadingX = 86, kFirstEntryX = 180,
              kEntryStep = 128, kEntryWidth = 120, kEntryHeight = 20;
// Three pixels make two horizontal units, so 180 gives 120. The remainder is dropped: 86 gives 57.
int Dx(int px) {
    return px * 2 / 3;
}
// Thirteen pixels make eight vertical units; a row height of 56 gives 34.
int Dy(int px) {
    return px * 8 / 13;
}
int RowTop(int row) {
    return kTop + row * kRowHeight;
}
// Uses the same rounding as MenuTemplate, so a saved rectangle matches the place of the template
// entry in that column. Row 5, column 1 lies at pixel 308, 305, which is 205, 187 in dialog units
// before MapDialogRect turns it back into pixels.
CRect ColumnRect(int row, int column) {
    const int x = kFirstEntryX + column * kEntryStep, y = RowTop(row) + 11;
    return CDialog::MapDialogRect(
        CRect(Dx(x), Dy(y), Dx(x) + Dx(kEntryWidth), Dy(y) + Dy(kEntryHeight)));
}

platform::ui::DialogTemplate MenuTemplate() {
    std::vector<DialogItemTemplate> items;
    for (int r = 0; r < CRemoteConfigMenu::kRows; ++r) {
        items.push_back(Static(kHeadingId + r, Dx(kHeadingX), Dy(RowTop(r) + 11), Dx(90),
                               Dy(kEntryHeight), TextId(kMenuRows[r].headingText)));
        int c = 0;
        for (const auto& [id, text] : kMenuRows[r].entries) {
            // A static control reports clicks only with SS_NOTIFY; without it OnEntry would not be
            // called.
            items.push_back(Static(id, Dx(kFirstEntryX + c * kEntryStep), Dy(RowTop(r) + 11),
                                   Dx(kEntryWidth), Dy(kEntryHeight), SS_NOTIFY, TextId(text)));
            ++c;
        }
    }
    platform::ui::DialogTemplate t = Dialog(CRemoteConfigMenu::IDD, 620, 400, WS_CHILD, {});
    t.items = std::move(items);
    return t;
}
// Runs during static initialisation and reads kMenuRows, which must therefore stay defined above
// it in this file.
const DialogRegistrar kCRemoteConfigMenuRegistration(MenuTemplate());
} // namespace

// Any handle the inherited brush already holds must go before a new one is created in the same
// object.
CMenuEntryStatic::CMenuEntryStatic() {
    m_normalColor = RGB(0, 0, 0);
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(RGB(180, 180, 180));
}

// One range handler serves all entries, whose ids run from 1127 to 2190. A new entry with an id
// outside 1100 to 2200 would get no clicks.
BEGIN_MESSAGE_MAP(CRemoteConfigMenu, CDialog)
ON_CONTROL_RANGE(STN_CLICKED, 1100, 2200, &CRemoteConfigMenu::OnEntry)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CRemoteConfigMenu::CRemoteConfigMenu() : CDialog(IDD, nullptr) {
    // Makes one control object per table entry, which DoDataExchange relies on when it counts
    // through m_entries.
    for (const Row& row : kMenuRows)
        for (size_t i = 0; i < row.entries.size(); ++i)
            m_entries.push_back(std::make_unique<CMenuEntryStatic>());
}

void CRemoteConfigMenu::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    size_t n = 0;
    for (const Row& row : kMenuRows)
        for (const auto& entry : row.entries)
            DDX_Control(dx, entry.first, *m_entries[n++]);
}

BOOL CRemoteConfigMenu::OnInitDialog() {
    m_brush.CreateSolidBrush(RGB(180, 180, 180));
    m_headingFont.CreateFont(-17, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, DEFAULT_CHARSET, 0, 0, 0,
                             FF_SWISS, "Arial");
    m_entryFont.CreateFont(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, DEFAULT_CHARSET, 0, 0, 0,
                           FF_SWISS, "Arial");
    for (int r = 0; r < kRows; ++r)
        if (CWnd* h = GetDlgItem(kHeadingId + r))
            h->SetFont(&m_headingFont, FALSE);
    CDialog::OnInitDialog();
    // The entry objects have a window only after the base call has bound them, so their font is
    // set here and not with the headings.
    for (auto& e : m_entries)
        e->SetFont(&m_entryFont, FALSE);
    for (int r = 0; r < kRows; ++r)
        m_pictures[r].LoadBitmap(kMenuRows[r].picture);
    const int live = 1, record = 2, alarm = 4, network = 5;
    // Indexes 0 to 5 are the live row's columns 0 to 5, 6 and 7 the record row's columns 1 and 2,
    // 8 to 11 the alarm row's columns 1 to 4, and 12 to 15 the network row's columns 1 to 4. The
    // first entries of the last three rows do not move and have no saved place. PlaceEntry calls
    // use these numbers, so the order must not change.
    m_rects = {ColumnRect(live, 0),    ColumnRect(live, 1),    ColumnRect(live, 2),
               ColumnRect(live, 3),    ColumnRect(live, 4),    ColumnRect(live, 5),
               ColumnRect(record, 1),  ColumnRect(record, 2),  ColumnRect(alarm, 1),
               ColumnRect(alarm, 2),   ColumnRect(alarm, 3),   ColumnRect(alarm, 4),
               ColumnRect(network, 1), ColumnRect(network, 2), ColumnRect(network, 3),
               ColumnRect(network, 4)};
    return TRUE;
}

void CRemoteConfigMenu::OnCancel() {
    if (CWnd* main = GetTopLevelParent())
        main->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

void CRemoteConfigMenu::OnEntry(UINT id) {
    if (id == IDC_MENU_REBOOT) {
        CLangTable* t = CLangTable::Instance();
        CMessageBoxDlg ask(t->GetText(712), t->GetText(139), nullptr);
        if (ask.DoModal() != IDOK)
            return;
    }
    // SendMessage returns only after the parent has handled the command.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void CRemoteConfigMenu::OnPaint() {
    CPaintDC dc(this);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    for (int r = 0; r < kRows; ++r) {
        CBitmap* old = mem.SelectObject(&m_pictures[r]);
        // Only the top left corner is used; the picture is copied at 58 by 40 pixels without
        // scaling.
        const CRect at = MapDialogRect(CRect(Dx(kPictureX), Dy(RowTop(r)), 0, 0));
        dc.BitBlt(at.left, at.top, 58, 40, &mem, 0, 0, SRCCOPY);
        // The old bitmap goes back in because a bitmap cannot be deleted while it is selected into
        // a device context.
        mem.SelectObject(old);
    }
}

CBrush* CRemoteConfigMenu::OnCtlColor(CDC* dc, CWnd*, UINT kind) {
    if (kind == CTLCOLOR_STATIC && dc) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
    }
    return &m_brush;
}

void CRemoteConfigMenu::ShowEntry(int id, bool show) {
    if (CWnd* w = GetDlgItem(id))
        w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CRemoteConfigMenu::PlaceEntry(int id, int rect) {
    if (CWnd* w = GetDlgItem(id))
        w->MoveWindow(m_rects[rect]);
}

// The result is an empty rectangle when there is no such control.
CRect CRemoteConfigMenu::EntryRect(int id) const {
    CRect r;
    if (CWnd* w = GetDlgItem(id)) {
        w->GetWindowRect(&r);
        ScreenToClient(&r);
    }
    return r;
}

bool CRemoteConfigMenu::IsEntryShown(int id) const {
    CWnd* w = GetDlgItem(id);
    // Reads the entry's own style bit, so an entry counts as shown even while the whole menu is
    // hidden.
    return w && (w->GetStyle() & WS_VISIBLE);
}

// Sets three entries by model and moves none. Model 109, for example, hides Spot and the sub
// stream and shows Snap. Call it before ApplyDeviceKind, which reads the model kept here.
void CRemoteConfigMenu::ApplyDeviceModel(uint8_t model) {
    m_model = model;
    bool spot = false, snap = true, sub = true;
    switch (model) {
    case 104:
    case 105:
    case 107:
        snap = false;
        break;
    case 108:
        spot = true;
        snap = false;
        break;
    case 109:
        sub = false;
        break;
    case 128:
        spot = true;
        snap = false;
        sub = false;
        break;
    default:
        break;
    }
    ShowEntry(IDC_MENU_SPOT, spot);
    ShowEntry(IDC_MENU_SNAP, snap);
    ShowEntry(IDC_MENU_SUB_STREAM, sub);
}

// Both branches place the entries that can move, so the menu can go from one kind to the other
// without a reset. Kind 2 hides Live, for example, so the main monitor takes rectangle 0, Spot 1
// and Audio 2.
void CRemoteConfigMenu::ApplyDeviceKind(int kind) {
    if (kind != 2) {
        ShowEntry(IDC_MENU_LIVE, true);
        PlaceEntry(IDC_MENU_LIVE, 0);
        ShowEntry(IDC_MENU_VIDEO_CLOUD, true);
        PlaceEntry(IDC_MENU_MAIN_MONITOR, 1);
        // Only model 108 has Spot in this branch; for the others Audio and Video Cloud each move
        // one column left to close the gap.
        if (m_model == 108) {
            ShowEntry(IDC_MENU_SPOT, true);
            PlaceEntry(IDC_MENU_SPOT, 2);
            PlaceEntry(IDC_MENU_AUDIO, 3);
            PlaceEntry(IDC_MENU_VIDEO_CLOUD, 4);
        } else {
            ShowEntry(IDC_MENU_SPOT, false);
            PlaceEntry(IDC_MENU_AUDIO, 2);
            PlaceEntry(IDC_MENU_VIDEO_CLOUD, 3);
        }
        ShowEntry(IDC_MENU_RECORD_BITRATE, true);
        PlaceEntry(IDC_MENU_RECORD_BITRATE, 6);
        ShowEntry(IDC_MENU_SNAP,
                  !(m_model == 104 || m_model == 105 || m_model == 107 || m_model == 108));
        PlaceEntry(IDC_MENU_SNAP, 7);
        ShowEntry(IDC_MENU_MOTION, true);
        PlaceEntry(IDC_MENU_MOTION, 8);
        ShowEntry(IDC_MENU_VIDEO_LOSS, true);
        PlaceEntry(IDC_MENU_VIDEO_LOSS, 9);
        PlaceEntry(IDC_MENU_OTHER_ALARM, 10);
        // The sub stream entry is not moved, as its template place is already rectangle 12. Mail
        // therefore starts at 13 beside it, or at 12 when model 109 hides it.
        if (m_model != 109) {
            ShowEntry(IDC_MENU_SUB_STREAM, true);
            PlaceEntry(IDC_MENU_MAIL, 13);
            PlaceEntry(IDC_MENU_DDNS, 14);
            PlaceEntry(IDC_MENU_NETWORK_STATUS, 15);
        } else {
            ShowEntry(IDC_MENU_SUB_STREAM, false);
            PlaceEntry(IDC_MENU_MAIL, 12);
            PlaceEntry(IDC_MENU_DDNS, 13);
            PlaceEntry(IDC_MENU_NETWORK_STATUS, 14);
        }
    } else {
        ShowEntry(IDC_MENU_LIVE, false);
        PlaceEntry(IDC_MENU_MAIN_MONITOR, 0);
        ShowEntry(IDC_MENU_SPOT, true);
        PlaceEntry(IDC_MENU_SPOT, 1);
        PlaceEntry(IDC_MENU_AUDIO, 2);
        ShowEntry(IDC_MENU_VIDEO_CLOUD, false);
        ShowEntry(IDC_MENU_RECORD_BITRATE, false);
        PlaceEntry(IDC_MENU_SNAP, 6);
        ShowEntry(IDC_MENU_MOTION, false);
        ShowEntry(IDC_MENU_VIDEO_LOSS, false);
        PlaceEntry(IDC_MENU_OTHER_ALARM, 8);
        ShowEntry(IDC_MENU_SUB_STREAM, false);
        PlaceEntry(IDC_MENU_MAIL, 12);
        PlaceEntry(IDC_MENU_DDNS, 13);
        PlaceEntry(IDC_MENU_NETWORK_STATUS, 14);
    }
    Invalidate();
}
