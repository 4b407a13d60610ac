#pragma once
/**
 * CLiveDlg (template 230): the live bar below the video area. Eleven split
 * buttons, the page buttons and label, close all previews, record all and
 * the snapshot of the selected window. Layout changes and recording go to
 * the live worker's mailbox with CMessageBus::SendAndWait; the rest are
 * messages to the main window (the parent). The split mode lives in memory
 * only. GUI thread only.
 */
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "LivePanelRules.h"
#include "MainMessages.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CStatic.h"

#include <fennick/Fennick.h>

constexpr int IDC_LIVE_CLOSE_ALL = 1052, IDC_LIVE_RECORD_ALL = 1053, IDC_LIVE_SNAPSHOT = 1059,
              IDC_LIVE_HIDDEN1 = 1060, IDC_LIVE_HIDDEN2 = 1061, IDC_LIVE_PAGE_LABEL = 1642,
              IDC_LIVE_PAGE_PREV = 2192, IDC_LIVE_PAGE_NEXT = 1653;

class CKelmUIDlg;

class CLiveDlg : public CDialog {
public:
    enum { IDD = 230 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CLiveDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    /** Esc does not close the bar. */
    void OnCancel() override {}

    uint32_t GetSplitMode() const { return m_splitMode; }
    /** The page label from the top-left window's port record. */
    void UpdatePageLabel(_display_port topLeft);
    /** Re-anchors the right group to the right edge; the arguments are not read. */
    int Relayout(int cx, int cy);
    int Relayout(CSize growth) { return Relayout(growth.cx, growth.cy); }
    /** Record all (button 1053, the main window's ToggleRecordAll, the disk watch). */
    void RecordAll();
    void OnSnapshot();

    /** For tests: how often RecordAll ran, and the record button's tooltip. */
    int RecordAllCount() const { return m_recordAlls; }
    const CString& RecordTooltip() const { return m_recordTooltip; }
    /** The local time of snapshot names (tests fix it). */
    static void SetClock(std::function<std::tm()> clock);

    DECLARE_MESSAGE_MAP()

protected:
    void OnPaint();
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnSplitButton(UINT id);
    void OnPagePrev() { TurnPage(1); }
    void OnPageNext() { TurnPage(0); }
    void OnCloseAll();
    void TurnPage(uint32_t direction);
    void SetRecordTooltip(int textId);
    CKelmUIDlg* Main() const;

    CBrush m_brush;
    uint32_t m_splitMode = 0x20000;
    CButtonST m_splitButtons[11];
    CButtonST m_prev, m_next, m_closeAll, m_recordAll, m_snapshot, m_hidden1, m_hidden2;
    CStatic m_pageLabel;
    CString m_recordTooltip;
    int m_recordAlls = 0;
};
