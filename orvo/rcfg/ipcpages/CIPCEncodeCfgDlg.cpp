/*
 * Registers template 679 and forwards up to three stream records to the base.
 */
#include "CIPCEncodeCfgDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCEncodeCfgDlgRegistration(IpcStandInTemplate(CIPCEncodeCfgDlg::IDD, 964));
} // namespace

CIPCEncodeCfgDlg::CIPCEncodeCfgDlg(CWnd* parent) : CIpcStandInPage(IDD, 60, parent) {}

void CIPCEncodeCfgDlg::SetStreamConfigs(const uint8_t* records, int count) {
    // A count of 5 becomes 3, so at most 60 bytes are passed on.
    m_streamCount = count < 0 ? 0 : (count > 3 ? 3 : count);
    SetConfig(std::span<const uint8_t>(records, records ? size_t(m_streamCount) * 20 : 0));
}
