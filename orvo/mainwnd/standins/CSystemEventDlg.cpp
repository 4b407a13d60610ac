/*
 * Registers the 682 by 88 event pane template for the constructor's id.
 */
#include "CSystemEventDlg.h"

namespace {
const platform::ui::DialogRegistrar kReg(StandInTemplate(CSystemEventDlg::IDD, 682, 88, 939));
} // namespace

CSystemEventDlg::CSystemEventDlg(CWnd* parent) : CStandInPanel(IDD, parent) {}
