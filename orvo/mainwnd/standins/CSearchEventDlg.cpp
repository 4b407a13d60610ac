/*
 * Registers the event list's dialog template during static initialisation, under its IDD.
 */
#include "CSearchEventDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCSearchEventDlgRegistration(StandInTemplate(CSearchEventDlg::IDD, 530, 416, 777));
} // namespace

CSearchEventDlg::CSearchEventDlg(CWnd* parent) : CStandInPanel(IDD, parent) {}
