/*
 * Static initialization registers the template under IDD; the constructor chooses the OnHide
 * prompt.
 */
#include "CPtzSerialConfig.h"

namespace {
const platform::ui::DialogRegistrar
    kCPtzSerialConfigRegistration(DvrStandInTemplate(CPtzSerialConfig::IDD, 441));
} // namespace

CPtzSerialConfig::CPtzSerialConfig(CWnd* parent)
    : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
