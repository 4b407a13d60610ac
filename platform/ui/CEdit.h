#pragma once
/**
 * Edit control over QLineEdit (single line) or QPlainTextEdit (ES_MULTILINE).
 * ES_READONLY, ES_CENTER, ES_PASSWORD, ES_NUMBER and ES_AUTOHSCROLL (a multi-line
 * edit without it wraps words) are honoured. Colours come from the parent's
 * WM_CTLCOLOR: CTLCOLOR_EDIT, or CTLCOLOR_STATIC for read-only and disabled
 * edits. A text change sends EN_CHANGE.
 *
 * LimitText limits what the operator types or pastes (and ReplaceSel): a
 * character beyond the limit is refused, a paste is cut to what fits.
 * SetWindowText always keeps the whole text, as on Windows.
 * Typed characters arrive as WM_CHAR before the edit inserts them, so a
 * subclass that does not pass one on keeps it out. GUI thread only.
 */
#include "CWnd.h"

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
        return CreateEx(0, "Edit", "", style, rect, parent, id);
    }
    /** At most max characters typed or pasted (0: no limit). */
    void SetLimitText(UINT max);
    void LimitText(UINT max) { SetLimitText(max); }
    UINT GetLimitText() const { return m_limit; }
    void SetReadOnly(BOOL readOnly = TRUE);
    void SetSel(int start, int end);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const char* text);
    void SyncWidget() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* CreateQtWidget(QWidget* parent) override;
    bool DrawsItself() const override { return false; }
    void OnQtTextChanged();
    void SetWidgetText(const QString& text, int cursor);
    bool m_settingText = false;
    UINT m_limit = 0;
};
