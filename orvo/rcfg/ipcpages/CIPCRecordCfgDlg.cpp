/*
 * Registers template 683 at static initialization and gives the base page 248.
 */
#include "CIPCRecordCfgDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCRecordCfgDlgRegistration(IpcStandInTemplate(CIPCRecordCfgDlg::IDD, 968));
} // namespace

CIPCRecordCfgDlg::CIPCRecordCfgDlg(CWnd* parent) : CIpcStandInPage(IDD, 248, parent) {}
