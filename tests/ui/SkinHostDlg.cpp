/*
 * Describes two dialogs as templates, the host with its seven controls and a small page for the
 * tab sheet, and registers both during static initialisation. When the host is created,
 * DoDataExchange ties the control windows to the members, and OnInitDialog then gives the tree its
 * check images, the strip its tabs and one slider its range. List rows, tree items and sheet pages
 * are left to the caller, who must add them after creation.
 */
#include "SkinHostDlg.h"

#include <QImage>
#include <QPainter>

#include "platform/ui/DialogBuilders.h"

namespace testing_support {
namespace {
using namespace platform::ui::templates;
using H = CSkinHostDlg;
constexpr DWORD kListStyle = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER;
const DialogTemplate kHost = Dialog(
    H::IDD, 520, 330, WS_POPUP | WS_CAPTION | WS_SYSMENU, "Skinned controls",
    {List(H::IDC_LIST, 5, 5, 250, 200, kListStyle | WS_VSCROLL | WS_HSCROLL),
     List(H::IDC_TWIN, 265, 5, 250, 80, kListStyle | WS_VSCROLL),
     Tab(H::IDC_STRIP, 265, 95, 250, 20), Tab(H::IDC_SHEET, 265, 120, 250, 90),
     Slider(H::IDC_SLIDER, 5, 212, 120, 12, TBS_BOTH | TBS_NOTICKS),
     Slider(H::IDC_SLIDER_RANGE, 5, 228, 120, 12, TBS_BOTH | TBS_NOTICKS),
     Tree(H::IDC_TREE, 265, 215, 250, 110, TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT)});
// Objects in one file are initialised in the order they are defined, so each template must stand
// above its registrar.
const DialogRegistrar kHostReg(kHost);
const DialogTemplate kPage =
    Dialog(H::IDD_PAGE, 200, 60, WS_CHILD, {Static(H::IDC_PAGE_TEXT, 5, 5, 150, 10, "page")});
const DialogRegistrar kPageReg(kPage);

/** State images 0 (none), 1 unchecked, 2 partly checked, 3 checked. */
QImage CheckImage(int index) {
    QImage img(13, 13, QImage::Format_RGB32);
    img.fill(Qt::white);
    if (index == 0)
        return img;
    QPainter p(&img);
    p.setPen(QColor(0x40, 0x40, 0x40));
    // With a one pixel pen this outlines the full 13 by 13 image, since Qt draws the right and
    // bottom edges at x + width and y + height.
    p.drawRect(0, 0, 12, 12);
    // Covers pixels 3 to 9, leaving two white pixels between the block and the outline.
    if (index == 2)
        p.fillRect(3, 3, 7, 7, QColor(0x90, 0x90, 0x90));
    if (index == 3) {
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(3, 6, 5, 9);
        p.drawLine(5, 9, 10, 3);
    }
    return img;
}
} // namespace

// The window has to go while the control members and m_pages still exist: they are destroyed right
// after this body, before the base destructor runs. The test skips a dialog that was never
// created.
CSkinHostDlg::~CSkinHostDlg() {
    if (m_hWnd)
        DestroyWindow();
}

void CSkinHostDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LIST, m_list);
    DDX_Control(dx, IDC_TWIN, m_twin);
    DDX_Control(dx, IDC_STRIP, m_strip);
    DDX_Control(dx, IDC_SHEET, m_sheet);
    DDX_Control(dx, IDC_SLIDER, m_slider);
    DDX_Control(dx, IDC_SLIDER_RANGE, m_sliderRange);
    DDX_Control(dx, IDC_TREE, m_tree);
}

// Meant for one call per list, as it inserts the columns each time without clearing any. Column 1
// gets no text, so its cells stay empty.
void CSkinHostDlg::FillList(CListCtrl& list, int rows) {
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
    list.InsertColumn(1, "On", LVCFMT_CENTER, 40);
    list.InsertColumn(2, "A caption longer than its column", LVCFMT_LEFT, 90);
    list.InsertColumn(3, "Detail", LVCFMT_LEFT, 160);
    for (int i = 0; i < rows; ++i) {
        CString name, item;
        name.Format("row %d", i);
        item.Format("item %d", i);
        list.InsertItem(i, name);
        list.SetItemText(i, 2, item);
        list.SetItemText(i, 3, "detail");
    }
}

BOOL CSkinHostDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_checks.Create(13, 13, ILC_COLOR24, 4, 0);
    // The images are added in state order, so that a list index equals the state number it stands
    // for; index 0 is the blank one.
    for (int i = 0; i < 4; ++i)
        m_checks.Add(CheckImage(i), CLR_NONE);
    m_tree.SetImageList(&m_checks, TVSIL_STATE);
    m_strip.InsertItem(0, "PTZ");
    m_strip.InsertItem(1, "Preset");
    m_strip.InsertItem(2, "Cruise");
    m_strip.InsertItem(3, "Colour");
    // The low word is the tab width and the high word the height, so the four tabs take 240
    // pixels.
    m_strip.SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(60, 20));
    m_sliderRange.SetRange(1, 8);
    m_list.InitSkinScroll();
    m_twin.InitSkinScroll();
    return TRUE;
}

} // namespace testing_support
