// The UI gallery: one dialog with every control kind of the layer, written with the
// dialog kit as a dialog of the program is, in one font, with a list's grid lines and
// scroll bar, slider ticks, tree lines, a drag picture over the dialog, the drop-down
// calendar and the caption's close box.
//
//   ui_gallery --check FILE   offscreen: pixel probes, and each control's picture
//                             checksum against FILE (exit 1 naming what differs)
//   ui_gallery --write FILE   writes the checksums (tests/ui/refresh_gallery.sh)
//   ui_gallery --png FOLDER   saves gallery.png, calendar.png and, on a real display,
//                             gallery-screen.png (tests/ui/screens.sh runs it under Xvfb)
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "orvo/controls/OrvoUi.h"
#include "orvo/controls/Skins.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/resources/OrvoResources.h"
#include "platform/ui/Afx.h"
#include "platform/ui/DialogBuilders.h"

namespace {

// The values run on from 1001, so IDC_G_PUSH is 1002 and IDC_G_PICTURE is 1024. They are also part
// of the keys in the checksum file ("1002 push button"), so a new id in the middle renumbers those
// after it and the file has to be written again. A new id at the end leaves the old keys alone.
enum : int {
    IDC_G_STATIC = 1001,
    IDC_G_PUSH,
    IDC_G_DEFAULT,
    IDC_G_CHECK,
    IDC_G_RADIO1,
    IDC_G_RADIO2,
    IDC_G_GROUP,
    IDC_G_EDIT,
    IDC_G_COMBO,
    IDC_G_IP,
    IDC_G_LISTBOX,
    IDC_G_LIST,
    IDC_G_TREE,
    IDC_G_TAB,
    IDC_G_SLIDER,
    IDC_G_BUDDY,
    IDC_G_SPIN,
    IDC_G_PROGRESS,
    IDC_G_TEXTPROGRESS,
    IDC_G_DATE,
    IDC_G_TIME,
    IDC_G_SMALLSKIN,
    IDC_G_WIDESKIN,
    IDC_G_PICTURE
};

// The members are bound to the template's controls by DoDataExchange, given their contents by
// OnInitDialog and read by TakeGallery while the dialog is up. They are public because TakeGallery
// works from outside the class.
class CGalleryDlg : public CDialog {
public:
    // Joins the class to its template: the constructor passes this number and kGallery is declared
    // with it.
    enum { IDD = 9700 };
    CGalleryDlg() : CDialog(IDD, nullptr) {}
    BOOL OnInitDialog() override;
    // OnInitDialog uses the members straight after the call of its base, so each control it
    // reaches through a member needs its DDX_Control line here. The edit, its spin buddy and the
    // plain buttons have no member and are reached by id.
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_Control(dx, IDC_G_LIST, m_list);
        DDX_Control(dx, IDC_G_TREE, m_tree);
        DDX_Control(dx, IDC_G_COMBO, m_combo);
        DDX_Control(dx, IDC_G_LISTBOX, m_listBox);
        DDX_Control(dx, IDC_G_TAB, m_tab);
        DDX_Control(dx, IDC_G_SLIDER, m_slider);
        DDX_Control(dx, IDC_G_SPIN, m_spin);
        DDX_Control(dx, IDC_G_PROGRESS, m_progress);
        DDX_Control(dx, IDC_G_TEXTPROGRESS, m_textProgress);
        DDX_Control(dx, IDC_G_DATE, m_date);
        DDX_Control(dx, IDC_G_TIME, m_time);
        DDX_Control(dx, IDC_G_IP, m_ip);
        DDX_Control(dx, IDC_G_SMALLSKIN, m_small);
        DDX_Control(dx, IDC_G_WIDESKIN, m_wide);
        DDX_Control(dx, IDC_G_PICTURE, m_picture);
        DDX_Radio(dx, IDC_G_RADIO1, m_radio);
        DDX_Check(dx, IDC_G_CHECK, m_check);
    }

    CListCtrl m_list;
    CTreeCtrl m_tree;
    CComboBox m_combo;
    CListBox m_listBox;
    CTabCtrl m_tab;
    CSliderCtrl m_slider;
    CSpinButtonCtrl m_spin;
    CProgressCtrl m_progress;
    CTextProgressCtrl m_textProgress;
    CDateTimeCtrl m_date, m_time;
    CIPAddressCtrl m_ip;
    CButtonST m_small, m_wide;
    CStatic m_picture;
    CBitmap m_bitmap;
    // Handed to the tree by address, so it is a member and lives as long as the dialog, not just
    // as long as OnInitDialog.
    CImageList m_treeImages;
    // Zero-based place in the group that starts at IDC_G_RADIO1, so 0 marks "Radio one".
    int m_radio = 0;
    int m_check = 1;
    // The "Channel 2" item, kept by OnInitDialog so that TakeGallery can make a drag picture of
    // it; null until then.
    HTREEITEM m_dragged = nullptr;
};

using namespace platform::ui::templates;
// Positions and sizes are dialog units, which scale with the font, not pixels. WS_GROUP on the
// first radio button starts the group that DDX_Radio counts in, and the height of 60 for the combo
// box includes its dropped list. Captions given as TextId come from the language table, so a
// language must be loaded before the dialog is made. The text progress bar is an ordinary progress
// control here and becomes a CTextProgressCtrl through DoDataExchange.
const DialogTemplate kGallery = Dialog(
    CGalleryDlg::IDD, 400, 260, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "Gallery Hg",
    {Static(IDC_G_STATIC, 7, 7, 100, 10, "Static text Hg"),
     Button(IDC_G_PUSH, 7, 20, 50, 14, "Push"),
     Button(IDC_G_DEFAULT, 60, 20, 50, 14, BS_DEFPUSHBUTTON, "Default"),
     Check(IDC_G_CHECK, 7, 38, 90, 10, "Check box"),
     Radio(IDC_G_RADIO1, 7, 50, 90, 10, WS_GROUP, "Radio one"),
     Radio(IDC_G_RADIO2, 7, 62, 90, 10, "Radio two"),
     Group(IDC_G_GROUP, 115, 7, 120, 70, "Group box"),
     Edit(IDC_G_EDIT, 122, 20, 100, 12, ES_AUTOHSCROLL, ExStyle(WS_EX_CLIENTEDGE), "Edit Hg"),
     Combo(IDC_G_COMBO, 122, 36, 100, 60, CBS_DROPDOWNLIST),
     IpAddress(IDC_G_IP, 122, 55, 100, 12),
     ListBox(IDC_G_LISTBOX, 7, 80, 100, 50, WS_BORDER),
     List(IDC_G_LIST, 115, 80, 160, 80, LVS_REPORT | WS_VSCROLL | WS_BORDER),
     Tree(IDC_G_TREE, 280, 7, 113, 120,
          TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | WS_BORDER),
     Tab(IDC_G_TAB, 7, 135, 100, 40),
     Slider(IDC_G_SLIDER, 115, 165, 120, 20, TBS_AUTOTICKS),
     Edit(IDC_G_BUDDY, 240, 168, 28, 12, ExStyle(WS_EX_CLIENTEDGE)),
     Spin(IDC_G_SPIN, 268, 168, 10, 12),
     Progress(IDC_G_PROGRESS, 7, 182, 100, 10),
     Progress(IDC_G_TEXTPROGRESS, 7, 196, 100, 12),
     DateTime(IDC_G_DATE, 115, 192, 80, 12),
     DateTime(IDC_G_TIME, 200, 192, 60, 12, DTS_TIMEFORMAT),
     Button(IDC_G_SMALLSKIN, 280, 135, 40, 17, TextId(297)),
     Button(IDC_G_WIDESKIN, 325, 135, 55, 17, TextId(479)),
     Static(IDC_G_PICTURE, 280, 158, 60, 40, SS_BITMAP),
     Button(IDOK, 280, 240, 50, 14, TextId(288)),
     Button(IDCANCEL, 340, 240, 50, 14, TextId(289))});
// Constructed before main starts. It has to stay below kGallery, since objects of one source file
// are built in the order of their definitions and this one takes the finished template.
const DialogRegistrar kGalleryReg(kGallery);

// Gives the date controls constant times in place of the clock, so that their pictures are the
// same on every run.
SYSTEMTIME Fixed(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s) {
    SYSTEMTIME t;
    t.wYear = y, t.wMonth = mo, t.wDay = d, t.wHour = h, t.wMinute = mi, t.wSecond = s;
    return t;
}

// The base call comes first because it binds the members used below. All contents are constants: a
// value that changed from run to run would change a checksum. Several of them are also what the
// probes in TakeGallery look for, so change both together.
BOOL CGalleryDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, "Channel", LVCFMT_LEFT, 110);
    m_list.InsertColumn(1, "State", LVCFMT_CENTER, 100);
    // Twenty rows are more than the list's height can show, which brings up the vertical scroll
    // bar that a probe looks at. Rows 0, 3, 6 and so on read "Recording", the others "Live".
    for (int i = 0; i < 20; ++i) {
        CString t;
        t.Format("Channel %d", i + 1);
        m_list.InsertItem(i, t);
        m_list.SetItemText(i, 1, i % 3 ? "Live" : "Recording");
    }
    // The check mark goes to row 1 and the selection to row 2, so each state is seen by itself and
    // row 0 stays plain for the grid line probe.
    m_list.SetCheck(1, TRUE);
    m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);

    m_treeImages.Create(16, 16, ILC_COLOR24, 4, 4);
    // The order of the icons sets their image indexes, 0 to 3, which the InsertItem calls below
    // use: "Area" takes 0, the DVRs 1, "Channel 1" takes 2 and "Channel 2" takes 3.
    for (UINT icon : {kIconArea, kIconDeviceOnline, kIconChannel, kIconChannelShown})
        m_treeImages.Add(LoadIcon(icon));
    m_tree.SetImageList(&m_treeImages, TVSIL_NORMAL);
    // The tree background probe expects this same colour.
    m_tree.SetBkColor(RGB(0xCD, 0xCD, 0xCD));
    HTREEITEM area = m_tree.InsertItem("Area", 0, 0);
    HTREEITEM dvr = m_tree.InsertItem("DVR 1", 1, 1, area);
    m_tree.InsertItem("Channel 1", 2, 2, dvr);
    m_dragged = m_tree.InsertItem("Channel 2", 3, 3, dvr);
    m_tree.InsertItem("DVR 2", 1, 1, area);
    // Expanding comes after the children are in, since an item without children has nothing to
    // open.
    m_tree.Expand(area, TVE_EXPAND);
    m_tree.Expand(dvr, TVE_EXPAND);

    for (const char* s : {"1 x 1", "2 x 2", "3 x 3"})
        m_combo.AddString(s);
    m_combo.SetCurSel(1);
    for (const char* s : {"First", "Second", "Third"})
        m_listBox.AddString(s);
    m_listBox.SetCurSel(0);
    m_tab.InsertItem(0, "Live");
    m_tab.InsertItem(1, "Playback");
    m_slider.SetRange(0, 100);
    // Ticks stand at 0, 10, 20 and so on up to 100. A probe looks for the one at 50, which the
    // thumb at 30 leaves clear.
    m_slider.SetTicFreq(10);
    m_slider.SetPos(30);
    m_spin.SetRange32(0, 99);
    m_spin.SetBuddy(GetDlgItem(IDC_G_BUDDY));
    m_spin.SetPos32(7);
    m_progress.SetRange32(0, 100);
    m_progress.SetPos(40);
    m_textProgress.SetRange(0, 100);
    // The probe near the left end of the bar expects this colour; at position 60 of 100 that end
    // is filled.
    m_textProgress.SetForeColour(RGB(0x18, 0x80, 0xFE));
    m_textProgress.SetTextBkColour(RGB(255, 255, 255));
    m_textProgress.SetPos(60);
    const SYSTEMTIME lo = Fixed(2008, 1, 1, 0, 0, 0), hi = Fixed(2025, 12, 31, 23, 59, 59);
    m_date.SetRange(&lo, &hi);
    // Lies inside the range set above. Both pickers get the same value: one shows its date, the
    // other its time, 9:30:00.
    const SYSTEMTIME day = Fixed(2012, 3, 14, 9, 30, 0);
    m_date.SetTime(&day);
    m_time.SetTime(&day);
    m_ip.SetAddress(192, 168, 1, 20);
    // The text numbers 297 and 479 are the ones the template gives these two buttons.
    SkinSmallButton(m_small, CLangTable::Instance()->GetText(297));
    SkinWideButton(m_wide, CLangTable::Instance()->GetText(479));
    m_bitmap.LoadBitmap(kBmpPtzPad);
    m_picture.SetBitmap(&m_bitmap);
    GetDlgItem(IDOK)->SetFocus(); // no caret in the pictures
    // FALSE tells the dialog that the focus has been set here; with TRUE it would move to the
    // first control that takes it.
    return FALSE;
}

/** FNV-1a over the pixels of a rectangle of the image. */
uint64_t Checksum(const QImage& img, const QRect& r) {
    uint64_t h = 1469598103934665603ull;
    // The conversion gives four bytes to a pixel whatever format the grab came in, which the cast
    // to QRgb below relies on.
    const QImage part = img.copy(r).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < part.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(part.constScanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            // Drops the top byte, which holds no colour in this format, so only red, green and
            // blue count.
            const uint32_t v = line[x] & 0xFFFFFF;
            // Takes the lowest byte first: a pixel 0x1880FE is hashed as FE, 80, 18. Another order
            // would change every stored checksum.
            for (int k = 0; k < 3; ++k) {
                h ^= (v >> (8 * k)) & 0xFF;
                h *= 1099511628211ull;
            }
        }
    }
    return h;
}

// The controls to be hashed, walked in rising id order, so IDOK (1) and IDCANCEL (2) come before
// the 1001 series. TakeGallery uses what GetDlgItem returns without a test, so each id here must
// be in the template. The names are part of the checksum keys; renaming one calls for a new file.
const std::map<int, const char*> kNames = {{IDC_G_STATIC, "static"},
                                           {IDC_G_PUSH, "push button"},
                                           {IDC_G_DEFAULT, "default button"},
                                           {IDC_G_CHECK, "check box"},
                                           {IDC_G_RADIO1, "radio one"},
                                           {IDC_G_RADIO2, "radio two"},
                                           {IDC_G_GROUP, "group box"},
                                           {IDC_G_EDIT, "edit"},
                                           {IDC_G_COMBO, "combo box"},
                                           {IDC_G_IP, "ip address"},
                                           {IDC_G_LISTBOX, "list box"},
                                           {IDC_G_LIST, "list"},
                                           {IDC_G_TREE, "tree"},
                                           {IDC_G_TAB, "tab"},
                                           {IDC_G_SLIDER, "slider"},
                                           {IDC_G_BUDDY, "spin buddy"},
                                           {IDC_G_SPIN, "spin"},
                                           {IDC_G_PROGRESS, "progress"},
                                           {IDC_G_TEXTPROGRESS, "text progress"},
                                           {IDC_G_DATE, "date picker"},
                                           {IDC_G_TIME, "time picker"},
                                           {IDC_G_SMALLSKIN, "small skin"},
                                           {IDC_G_WIDESKIN, "wide skin"},
                                           {IDC_G_PICTURE, "bitmap static"},
                                           {IDOK, "ok"},
                                           {IDCANCEL, "cancel"}};

// Filled by TakeGallery, then read by Check, Write or the saving in main. With a screen grab,
// calendar holds the whole screen instead and gets no checksum.
struct Shot {
    QImage dialog;                                      // the whole window, drag picture included
    QImage calendar;                                    // the dropped-down calendar
    std::vector<std::pair<std::string, uint64_t>> sums; // "id name" -> checksum
    std::vector<std::string> probeFailures;
};

// Compares one pixel of the dialog picture, counted from the window's top left corner. A mismatch
// is noted and the run goes on, so one run reports every failing probe.
void Probe(Shot& s, const char* what, QPoint at, QRgb expected) {
    // Only the colour is compared, because qRgb sets the alpha byte and the grabbed pixel's may
    // differ.
    const QRgb got = s.dialog.pixel(at) & 0xFFFFFF;
    if (got != (expected & 0xFFFFFF)) {
        char line[160];
        std::snprintf(line, sizeof line, "probe %s at (%d, %d): %06x, expected %06x", what, at.x(),
                      at.y(), got, expected & 0xFFFFFF);
        s.probeFailures.push_back(line);
    }
}

// Turns a point in a control's client area into one in the dialog picture, whose origin is the
// window's corner, caption included. With the control at screen x 300, the dialog at 100 and a
// border of 1, client x 30 becomes 300 - 100 + 1 + 30 = 231.
QPoint InDialog(CWnd& dlg, CWnd* control, CPoint client) {
    CRect w, d;
    control->GetWindowRect(&w);
    dlg.GetWindowRect(&d);
    const CPoint inset(control->NonClientInsets().left, control->NonClientInsets().top);
    return {w.left - d.left + inset.x + client.x, w.top - d.top + inset.y + client.y};
}

// The work is done in the modal hook, which runs within DoModal while the dialog exists. The order
// matters there: settle the messages, start the drag, open the calendar, grab, then hash and probe
// the finished picture.
Shot TakeGallery(bool onScreen) {
    Shot s;
    CGalleryDlg dlg;
    platform::ui::SetModalHook([&](platform::ui::ModalRequest& r) -> std::optional<int> {
        // Any other modal window is answered with OK at once, so it can't hold up the run.
        if (r.window != &dlg)
            return IDOK;
        // Handling a message can post further ones, so several rounds are run before anything is
        // grabbed.
        for (int i = 0; i < 5; ++i)
            platform::ui::ProcessPendingMessages();
        // The drag picture of a tree item, over the dialog as a drag shows it.
        std::unique_ptr<CImageList> drag(dlg.m_tree.CreateDragImage(dlg.m_dragged));
        // The hot spot is 8 pixels in and down, so entering at (60, 395) puts the picture's corner
        // at (52, 387).
        drag->BeginDrag(0, CPoint(8, 8));
        CImageList::DragEnter(&dlg, CPoint(60, 395));
        dlg.m_date.ShowDropDown();
        for (int i = 0; i < 5; ++i)
            platform::ui::ProcessPendingMessages();
        s.dialog = dlg.GrabImage();
        // Without a calendar widget the image stays null, which Check reports as a failure.
        if (QWidget* cal = dlg.m_date.DropDownWidget())
            s.calendar = cal->grab().toImage();
        if (onScreen) {
            // Gives the window system's events a turn, so that the open calendar is on the display
            // before the grab.
            QApplication::processEvents();
            if (QScreen* scr = QGuiApplication::primaryScreen())
                s.calendar = scr->grabWindow(0).toImage(); // the whole screen, calendar open
        }
        CRect d;
        dlg.GetWindowRect(&d);
        // Window rectangles are in screen coordinates, so the dialog's corner is subtracted to
        // find each control in the picture. The hash covers whatever lies in the rectangle: the
        // group box takes in the edit, combo box and IP address inside it, so a change in one of
        // those shows up under both names.
        for (const auto& [id, name] : kNames) {
            CWnd* c = dlg.GetDlgItem(id);
            CRect r;
            c->GetWindowRect(&r);
            s.sums.emplace_back(
                std::to_string(id) + " " + name,
                Checksum(s.dialog, QRect(r.left - d.left, r.top - d.top, r.Width(), r.Height())));
        }
        // A full-screen grab depends on the display, so only the calendar's own picture is hashed.
        // Key 0 is used by no control.
        if (!s.calendar.isNull() && !onScreen)
            s.sums.emplace_back("0 calendar", Checksum(s.calendar, s.calendar.rect()));
        // Probes: what each control must show whatever the checksums say.
        CRect row;
        dlg.m_list.GetItemRect(0, &row, LVIR_BOUNDS);
        // The bottom of a rectangle lies just outside it, so bottom - 1 is the row's last line of
        // pixels, where the grid line runs.
        Probe(s, "list grid line", InDialog(dlg, &dlg.m_list, CPoint(30, row.bottom - 1)),
              qRgb(0xC0, 0xC0, 0xC0));
        CRect lw;
        dlg.m_list.GetWindowRect(&lw);
        SCROLLINFO si;
        dlg.m_list.GetScrollInfo(SB_VERT, &si);
        // The list is not scrolled, so its thumb begins right below the top arrow button: one
        // scroll bar size down, and 4 pixels more to be inside it.
        Probe(s, "list scroll thumb",
              QPoint(lw.right - d.left - 9, lw.top - d.top + platform::ui::kScrollBarSize + 4),
              qRgb(0xA8, 0xA8, 0xA8));
        CRect thumb;
        dlg.m_slider.GetThumbRect(&thumb);
        // Looks 3 pixels below the thumb's lower edge, at the place along the slider that belongs
        // to position 50.
        Probe(
            s, "slider tick",
            InDialog(dlg, &dlg.m_slider, CPoint(dlg.m_slider.TickCoordinate(50), thumb.bottom + 3)),
            qRgb(0, 0, 0));
        CRect tw;
        dlg.m_tree.GetClientRect(&tw);
        // The bottom right corner is far from the five items at the top left, so plain background
        // is expected there.
        Probe(s, "tree background", InDialog(dlg, &dlg.m_tree, CPoint(tw.right - 6, tw.bottom - 6)),
              qRgb(0xCD, 0xCD, 0xCD));
        Probe(s, "text progress bar", InDialog(dlg, &dlg.m_textProgress, CPoint(4, 4)),
              qRgb(0x18, 0x80, 0xFE));
        // The drag ends while its image list still exists; the list is deleted when the hook
        // returns.
        CImageList::EndDrag();
        return IDOK;
    });
    dlg.DoModal();
    // The hook refers to this function's locals, so it must be gone before they are.
    platform::ui::SetModalHook({});
    return s;
}

// Returns 0 only if the probes passed, each checksum was found and equal, and the calendar opened.
// Failures are counted, not returned at the first, so that all of them are named.
int Check(const Shot& s, const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "gallery: cannot read %s\n", file.c_str());
        return 1;
    }
    std::map<std::string, std::string> expected;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // Names contain spaces, so the line is split at its last one: "1002 push button" is the
        // key and the digits after it are the checksum.
        const size_t last = line.rfind(' ');
        expected[line.substr(0, last)] = line.substr(last + 1);
    }
    int failures = 0;
    for (const std::string& p : s.probeFailures) {
        std::fprintf(stderr, "gallery: %s\n", p.c_str());
        ++failures;
    }
    for (const auto& [what, sum] : s.sums) {
        char hex[24];
        // Sixteen lower-case digits with leading zeros, just as Write prints them. The two are
        // compared as text, so both formats must stay the same.
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(sum));
        auto it = expected.find(what);
        if (it == expected.end()) {
            std::fprintf(stderr, "gallery: control %s has no checksum in %s\n", what.c_str(),
                         file.c_str());
            ++failures;
        } else if (it->second != hex) {
            std::fprintf(stderr, "gallery: control %s differs: %s, expected %s\n", what.c_str(),
                         hex, it->second.c_str());
            ++failures;
        }
    }
    // Needs its own test: a missing calendar merely leaves one entry out of the sums, which the
    // loop above would not notice.
    if (s.calendar.isNull()) {
        std::fprintf(stderr, "gallery: the calendar did not drop down\n");
        ++failures;
    }
    if (failures)
        std::fprintf(stderr,
                     "gallery: %d difference(s); tests/ui/refresh_gallery.sh writes new "
                     "checksums once the pictures are right\n",
                     failures);
    else
        std::printf("gallery: %zu controls and every probe as expected\n", s.sums.size());
    return failures ? 1 : 0;
}

// The checksums are written even when a probe fails, but the result is then 1, so a calling script
// can tell that the pictures are not right yet. The header lines start with #, which Check skips.
int Write(const Shot& s, const std::string& file) {
    std::ofstream out(file);
    out << "# Picture checksums of the UI gallery's controls (tests/ui/ui_gallery.cpp), taken\n"
           "# offscreen on the tests' 1280 x 1024 screen: control id, name, FNV-1a of its pixels.\n"
           "# tests/ui/refresh_gallery.sh writes them again.\n";
    for (const auto& [what, sum] : s.sums) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(sum));
        out << what << " " << hex << "\n";
    }
    for (const std::string& p : s.probeFailures)
        std::fprintf(stderr, "gallery: %s\n", p.c_str());
    return out && s.probeFailures.empty() ? 0 : 1;
}

} // namespace

// The language is loaded before the dialog is made, as captions and skinned buttons take their
// text from it; another language would change their checksums. Exit code 2 stands for wrong usage,
// 1 for a failure.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallOrvoUi();
    CLangTable::Instance()->Load(CLangTable::kEnglishLangId);
    std::string report;
    // Runs before the arguments are looked at, so a bad template ends the program in every mode.
    if (!CheckDialogTemplates(&report)) {
        std::fprintf(stderr, "%s", report.c_str());
        return 1;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: ui_gallery --check FILE | --write FILE | --png FOLDER\n");
        return 2;
    }
    const std::string mode = argv[1], target = argv[2];
    const bool onScreen = QGuiApplication::platformName() != "offscreen";
    // The full screen is taken only for --png on a real display. The other modes use the
    // calendar's own picture even there.
    const Shot s = TakeGallery(mode == "--png" && onScreen);
    if (mode == "--check")
        return Check(s, target);
    if (mode == "--write")
        return Write(s, target);
    // Reached with every mode other than --check and --write.
    int failures = 0;
    auto save = [&](const QImage& img, const char* name) {
        const std::string path = target + "/" + name;
        if (img.isNull() || !img.save(QString::fromStdString(path))) {
            std::fprintf(stderr, "could not save %s\n", path.c_str());
            ++failures;
        } else {
            std::printf("%s\n", path.c_str());
        }
    };
    save(s.dialog, "gallery.png");
    // The name follows the same condition as the grab, since on a real display this image is the
    // whole screen.
    save(s.calendar, onScreen ? "gallery-screen.png" : "calendar.png");
    return failures ? 1 : 0;
}
