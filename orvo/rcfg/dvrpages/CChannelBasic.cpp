/*
 * Registers dialog template 395 during static initialisation, ready for the page's constructor.
 */
#include "CChannelBasic.h"

namespace {
const platform::ui::DialogRegistrar
    kCChannelBasicRegistration(DvrStandInTemplate(CChannelBasic::IDD, 551));
} // namespace

CChannelBasic::CChannelBasic(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
