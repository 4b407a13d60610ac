#include "CEditAccount.h"

namespace {
const platform::ui::DialogRegistrar kCEditAccountRegistration(DvrStandInTemplate(CEditAccount::IDD,
                                                                                 574));
} // namespace

CEditAccount::CEditAccount(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
