/*
 * Ties the time line page's id to its 529 by 416 template before a dialog is constructed.
 */
#include "CSearchItemDlg.h"

namespace {
const platform::ui::DialogRegistrar kCSearchItemDlgRegistration(StandInTemplate(CSearchItemDlg::IDD,
                                                                                529, 416, 401));
} // namespace

CSearchItemDlg::CSearchItemDlg(CWnd* parent) : CStandInPanel(IDD, parent) {}
