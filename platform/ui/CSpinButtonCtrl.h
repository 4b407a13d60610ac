#pragma once
/**
 * Up-down control drawn by the layer: two arrow buttons. A click on the upper
 * half raises the position (the lower half lowers it) within the range, updates
 * the buddy's text and sends WM_VSCROLL (SB_THUMBPOSITION, position) to the
 * parent. GUI thread only.
 */
#include "CWnd.h"

class CSpinButtonCtrl : public CWnd {
public:
    void SetRange32(int lower, int upper);
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void GetRange32(int& lower, int& upper) const { lower = m_lower, upper = m_upper; }
    int SetPos32(int pos);
    int SetPos(int pos) { return SetPos32(pos); }
    int GetPos32(BOOL* error = nullptr) const;
    int GetPos() const { return GetPos32(); }
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const { return m_buddy; }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void DrawSelf(CDC& dc);
    int m_lower = 0, m_upper = 100, m_pos = 0;
    int m_pressedHalf = 0; // 1 upper, -1 lower, 0 none
    CWnd* m_buddy = nullptr;
};
