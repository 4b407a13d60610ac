#pragma once
/** CIPC_RestartDlg (template 715), the camera's "Restart" page: one button
 *  that asks text 139 and then has the frame restart the camera. */
#include "CIpcConfigPage.h"

constexpr int IDC_IPC_RESTART = 1843;

class CIPC_RestartDlg : public CIpcConfigPage {
public:
    enum { IDD = 715 };
    explicit CIPC_RestartDlg(CWnd* parent = nullptr);
    void OnRestart();

    DECLARE_MESSAGE_MAP()
};
