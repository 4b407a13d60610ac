/*
 * Shows a small modal box whose template holds only the layout and whose label texts are filled in
 * by text id when it opens. The template is registered by a namespace-scope object, so that
 * happens during static initialisation. The icon is not a control: OnPaint draws it on each
 * repaint.
 */
#include "CAboutDlg.h"

#include "orvo/controls/SetDlgItemLangText.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCAboutDlgTemplate = Dialog(
    CAboutDlg::IDD, 235, 72, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "About Orvo",
    {Static(IDC_ABOUT_NAME, 40, 10, 188, 10, SS_LEFT),
     Static(IDC_ABOUT_VERSION, 40, 24, 188, 10, SS_LEFT),
     Static(IDC_ABOUT_TEXT, 40, 38, 188, 10, SS_LEFT),
     Button(IDOK, 178, 52, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP)});
const DialogRegistrar kCAboutDlgRegistration(kCAboutDlgTemplate);
constexpr UINT kAppIcon = 128;
} // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CAboutDlg::OnInitDialog() {
    // Only the texts: the dialog's own initialisation is not run again here.
    SetDlgItemLangText(this, IDC_ABOUT_TEXT, 872);
    SetDlgItemLangText(this, IDC_ABOUT_NAME, 948);
    SetDlgItemLangText(this, IDC_ABOUT_VERSION, 949);
    SetDlgItemLangText(this, IDOK, 288);
    return TRUE;
}

// An icon that does not load leaves its corner empty, and the labels and the button still work.
void CAboutDlg::OnPaint() {
    CPaintDC dc(this);
    const HICON icon = LoadIcon(kAppIcon);
    if (!icon.isNull())
        dc.DrawImage(11, 14, icon);
}
