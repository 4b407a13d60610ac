// The worked example of platform/ui/README.md, kept compiling and running here.
#include "CAreaNameDlg.h"

#include "orvo/controls/Skins.h"
#include "orvo/engine/CLangTable.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCAreaNameDlgTemplate =
    Dialog(CAreaNameDlg::IDD, 200, 90, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
           {Static(IDC_AREA_LABEL, 10, 10, 60, 10, TextId(786)),
            Edit(IDC_AREA_NAME, 75, 8, 110, 12, ES_AUTOHSCROLL, ExStyle(WS_EX_CLIENTEDGE)),
            Check(IDC_AREA_ALL, 10, 30, 80, 10, TextId(381)),
            Button(IDOK, 40, 66, 50, 14, BS_DEFPUSHBUTTON, TextId(288)),
            Button(IDCANCEL, 110, 66, 50, 14, TextId(289))});
// Defined after the template on purpose: objects in one source file are initialised in order of
// definition, so the template is complete when it is registered.
const DialogRegistrar kCAreaNameDlgRegistration(kCAreaNameDlgTemplate);
} // namespace

// The two buttons have no entry here, so their clicks go on to the map of CMyDialog.
BEGIN_MESSAGE_MAP(CAreaNameDlg, CMyDialog)
ON_BN_CLICKED(IDC_AREA_ALL, &CAreaNameDlg::OnAllClicked)
END_MESSAGE_MAP()

void CAreaNameDlg::DoDataExchange(CDataExchange* dx) {
    CMyDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, m_ok);
    DDX_Control(dx, IDCANCEL, m_cancel);
    DDX_Text(dx, IDC_AREA_NAME, m_name);
    // Has to follow the transfer of m_name: on saving it then tests the text just read. 32
    // characters pass, 33 do not.
    DDV_MaxChars(dx, m_name, 32);
    DDX_Check(dx, IDC_AREA_ALL, m_all);
}

BOOL CAreaNameDlg::OnInitDialog() {
    CMyDialog::OnInitDialog(); // runs the exchange: members to controls
    // Skinning must wait for the base call above, whose exchange binds m_ok and m_cancel to their
    // controls.
    SkinSmallButton(m_ok, CLangTable::Instance()->GetText(288));
    SkinSmallButton(m_cancel, CLangTable::Instance()->GetText(289));
    return TRUE;
}

void CAreaNameDlg::OnAllClicked() {
    // TRUE copies from the controls to the members, so m_all follows the box at once.
    UpdateData(TRUE);
}
