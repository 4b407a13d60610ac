/*
 * Registers the template for this page's IDD at static initialization, with OnHide as the leave
 * prompt mode.
 */
#include "CRecBasicNew.h"

namespace {
const platform::ui::DialogRegistrar kCRecBasicNewRegistration(DvrStandInTemplate(CRecBasicNew::IDD,
                                                                                 414));
} // namespace

CRecBasicNew::CRecBasicNew(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
