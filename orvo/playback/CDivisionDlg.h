#pragma once
/**
 * CDivisionDlg (template 294): the split-mode popup of the playback bar.
 * Each of its seven buttons switches the video grid (through the live
 * worker, mailbox 7) to its split code, or to the next page when that code
 * already shows, then posts WM_VIEW_LAYOUT_CHANGED to the main window. A
 * split request that gets no answer changes and posts nothing. The popup
 * hides itself when it loses activation. GUI thread.
 */
#include <cstdint>

#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"

constexpr int IDC_SPLIT_FIRST = 1061, IDC_SPLIT_LAST = 1067;

class CDivisionDlg : public CDialog {
public:
    enum { IDD = 294 };
    explicit CDivisionDlg(CWnd* parent = nullptr);
    ~CDivisionDlg() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override { ShowWindow(SW_HIDE); }

    uint32_t GetSplitMode() const { return m_splitCode; }
    /** Sets the code only; nothing is sent. */
    void SetSplitMode(uint32_t code) { m_splitCode = code; }
    /** The window that gets WM_VIEW_LAYOUT_CHANGED (the main window). */
    void SetNotifyWindow(CWnd* main) { m_main = main; }
    /** The split code of button id 1061..1067; 0 for another id. */
    static uint32_t SplitCodeOf(UINT id);

    DECLARE_MESSAGE_MAP()

protected:
    void OnSplitButton(UINT id);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);

    CBrush m_brush;
    uint32_t m_splitCode = 0x10000;
    CButtonST m_buttons[7];
    CWnd* m_main = nullptr;
};
