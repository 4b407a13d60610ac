/*
 * Static initialization registers the template; the constructor picks the OnHide leave prompt.
 */
#include "CLiveAudioDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCLiveAudioDlgRegistration(DvrStandInTemplate(CLiveAudioDlg::IDD, 317));
} // namespace

CLiveAudioDlg::CLiveAudioDlg(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
