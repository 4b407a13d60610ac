/*
 * Registers the panel's dialog template during static initialisation, before a panel is normally
 * constructed.
 */
#include "CBackUpDlg.h"

namespace {
const platform::ui::DialogRegistrar kCBackUpDlgRegistration(StandInTemplate(CBackUpDlg::IDD, 530,
                                                                            416, 675));
} // namespace

CBackUpDlg::CBackUpDlg(CWnd* parent) : CStandInPanel(IDD, parent) {}
