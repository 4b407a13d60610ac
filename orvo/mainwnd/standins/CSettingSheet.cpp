/*
 * Registers the side sheet's template, which the constructor names by id.
 */
#include "CSettingSheet.h"

namespace {
const platform::ui::DialogRegistrar kReg(StandInTemplate(CSettingSheet::IDD, 152, 197, 343));
} // namespace

CSettingSheet::CSettingSheet(CWnd* parent) : CStandInPanel(IDD, parent) {}
