#pragma once
/**
 * CLoadingDlg (template 528): the small window shown while a device's
 * configuration is read on the GUI thread. Text 748 "Loading Configs ..."
 * and a progress bar 0..100; SetProgress repaints at once, as the thread
 * that loads pumps no messages.
 */
#include "platform/ui/CBrush.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CProgressCtrl.h"

constexpr int IDC_LOADING_TEXT = 1806, IDC_LOADING_PROGRESS = 1593;

class CLoadingDlg : public CDialog {
public:
    enum { IDD = 528 };
    CLoadingDlg();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}
    void SetProgress(int percent);
    int Progress() const { return m_progress.GetSafeHwnd() ? m_progress.GetPos() : 0; }
    /** How often the window was repainted by SetProgress. */
    int Repaints() const { return m_repaints; }

    DECLARE_MESSAGE_MAP()

protected:
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    CBrush m_brush;
    CProgressCtrl m_progress;
    int m_repaints = 0;
};
