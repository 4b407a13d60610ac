/*
 * Registers a playback bar page only 22 units high, which therefore gets a name but no summary
 * label.
 */
#include "CSearchMainDlg.h"

namespace {
const platform::ui::DialogRegistrar kCSearchMainDlgRegistration(StandInTemplate(CSearchMainDlg::IDD,
                                                                                529, 22, 674));
} // namespace

CSearchMainDlg::CSearchMainDlg(CWnd* parent) : CStandInPanel(IDD, parent) {}
