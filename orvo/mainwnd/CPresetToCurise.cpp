/*
 * Lets the user pick the three values of one cruise point. The caller sets the mode, runs DoModal
 * and then asks GetResult for the indexes. The mode is read once, in OnInitDialog, where it
 * decides the labels, entries and first selections, so setting it later changes nothing on screen.
 */
#include "CPresetToCurise.h"

#include "PtzSheetActions.h"
#include "orvo/controls/Skins.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;

// The three label texts are only initial ones; OnInitDialog replaces them with those of the mode.
const DialogRegistrar kCPresetToCuriseRegistration(
    Dialog(CPresetToCurise::IDD, 190, 103,
           WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, TextId(916),
           {Static(IDC_POINT_LABEL1, 20, 14, 45, 10, TextId(347)),
            Combo(IDC_POINT_COMBO1, 70, 12, 100, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
            Static(IDC_POINT_LABEL2, 20, 34, 45, 10, TextId(857)),
            Combo(IDC_POINT_COMBO2, 70, 32, 100, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
            Static(IDC_POINT_LABEL3, 20, 54, 45, 10, TextId(294)),
            Combo(IDC_POINT_COMBO3, 70, 52, 100, 45, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
            Button(IDOK, 40, 78, 40, 15, BS_DEFPUSHBUTTON | WS_TABSTOP, TextId(288)),
            Button(IDCANCEL, 110, 78, 40, 15, WS_TABSTOP, TextId(289))}));

// Index i ties together a label, its combo, m_combos[i] and m_results[i], so both arrays must keep
// the same order.
constexpr int kLabels[3] = {IDC_POINT_LABEL1, IDC_POINT_LABEL2, IDC_POINT_LABEL3};
constexpr int kCombos[3] = {IDC_POINT_COMBO1, IDC_POINT_COMBO2, IDC_POINT_COMBO3};

} // namespace

BEGIN_MESSAGE_MAP(CPresetToCurise, CMyDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CPresetToCurise::CPresetToCurise(CWnd* parent) : CMyDialog(IDD, parent) {}

void CPresetToCurise::DoDataExchange(CDataExchange* dx) {
    CMyDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, m_ok);
    DDX_Control(dx, IDCANCEL, m_cancel);
    for (int i = 0; i < 3; ++i)
        DDX_Control(dx, kCombos[i], m_combos[i]);
}

BOOL CPresetToCurise::OnInitDialog() {
    CMyDialog::OnInitDialog();
    SetWindowText(SheetText(916));
    m_brush.CreateSolidBrush(kSheetPageColour);
    SkinSmallButton(m_ok, SheetText(288));
    SkinSmallButton(m_cancel, SheetText(289));
    const auto combos = PointDialogCombos(m_mode);
    for (int i = 0; i < 3; ++i) {
        SetDlgItemText(kLabels[i], SheetText(combos[static_cast<size_t>(i)].labelTextId));
        // The combos are not given CBS_SORT, so a selection index is also the position in the
        // mode's entries.
        for (const std::string& entry : combos[static_cast<size_t>(i)].entries)
            m_combos[i].AddString(entry.c_str());
        m_combos[i].SetCurSel(combos[static_cast<size_t>(i)].selected);
    }
    return TRUE;
}

CBrush* CPresetToCurise::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (CBrush* brush = SheetPageCtlColor(dc, kind, &m_brush, RGB(0, 0, 0)))
        return brush;
    return CMyDialog::OnCtlColor(dc, wnd, kind);
}

// Counts from 1: 2 returns m_results[1], from combo 1510. Until OK is pressed the results are
// still -1.
int CPresetToCurise::GetResult(int which) const {
    if (which < 1 || which > 3)
        return -1;
    return m_results[which - 1];
}

void CPresetToCurise::OnOK() {
    // Read before EndDialog, while the combo windows still exist. These are positions, not values,
    // and a combo without a selection gives -1.
    for (int i = 0; i < 3; ++i)
        m_results[i] = m_combos[i].GetCurSel();
    EndDialog(IDOK);
}
