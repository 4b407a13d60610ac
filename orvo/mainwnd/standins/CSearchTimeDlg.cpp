/*
 * Registers the 152 by 170 search panel template; the constructor refers to it by id alone.
 */
#include "CSearchTimeDlg.h"

namespace {
const platform::ui::DialogRegistrar kCSearchTimeDlgRegistration(StandInTemplate(CSearchTimeDlg::IDD,
                                                                                152, 170, 932));
} // namespace

CSearchTimeDlg::CSearchTimeDlg(CWnd* parent) : CStandInPanel(IDD, parent) {}
