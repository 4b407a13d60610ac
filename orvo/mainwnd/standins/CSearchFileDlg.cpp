/*
 * Registers the 530 by 416 page template during static initialisation, so the constructor needs
 * only the id.
 */
#include "CSearchFileDlg.h"

namespace {
const platform::ui::DialogRegistrar kCSearchFileDlgRegistration(StandInTemplate(CSearchFileDlg::IDD,
                                                                                530, 416, 410));
} // namespace

CSearchFileDlg::CSearchFileDlg(CWnd* parent) : CStandInPanel(IDD, parent) {}
