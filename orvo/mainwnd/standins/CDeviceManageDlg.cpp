/*
 * Registers the view's dialog template during static initialisation, under its IDD.
 */
#include "CDeviceManageDlg.h"

namespace {
const platform::ui::DialogRegistrar kReg(StandInTemplate(CDeviceManageDlg::IDD, 682, 416, 420));
} // namespace

CDeviceManageDlg::CDeviceManageDlg(CWnd* parent) : CStandInPanel(IDD, parent) {}
