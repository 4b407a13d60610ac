#pragma once
/** Tool tips: the text shown when the pointer rests on a window (Qt's tool tip). */
#include "CWnd.h"

class CToolTipCtrl {
public:
    BOOL Create(CWnd* parent, DWORD = 0) {
        m_parent = parent;
        return parent != nullptr;
    }
    BOOL AddTool(CWnd* wnd, const char* text, const CRect* = nullptr, UINT_PTR = 0);
    void UpdateTipText(const char* text, CWnd* wnd, UINT_PTR = 0) { AddTool(wnd, text); }
    void Activate(BOOL active) { m_active = active; }
    void RelayEvent(MSG*) {}
    void SetDelayTime(UINT) {}
    BOOL m_active = TRUE;
    CWnd* m_parent = nullptr;
};
