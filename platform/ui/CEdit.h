#pragma once
/**
 * Edit control over QLineEdit (single line) or QPlainTextEdit (ES_MULTILINE).
 * ES_READONLY, ES_CENTER, ES_PASSWORD, ES_NUMBER and ES_AUTOHSCROLL (a multi-line
 * edit without it wraps words) are honoured. Colours come from the parent's
 * WM_CTLCOLOR: CTLCOLOR_EDIT, or CTLCOLOR_STATIC for read-only and disabled
 * edits. A text change sends EN_CHANGE. GUI thread only.
 */
#include "CWnd.h"

namespace platform::ui {

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
        return CreateEx(0, "Edit", "", style, rect, parent, id);
    }
    void SetLimitText(UINT max);
    void LimitText(UINT max) { SetLimitText(max); }
    void SetReadOnly(BOOL readOnly = TRUE);
    void SetSel(int start, int end);
    void ReplaceSel(const char* text);
    void SyncWidget() override;

protected:
    QWidget* CreateQtWidget(QWidget* parent) override;
    bool DrawsItself() const override { return false; }
    void OnQtTextChanged();
    bool m_settingText = false;
};

} // namespace platform::ui

using platform::ui::CEdit;
