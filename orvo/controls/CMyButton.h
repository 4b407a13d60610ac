#pragma once
/**
 * A kit bitmap button whose hover reaction is limited to its 15 x 15 top-right
 * corner, unless hover notifications are on: then the whole button is hot and
 * every mouse move over it posts WM_BUTTON_HOVER (id, 0) to the parent.
 */
#include "platform/ui/CButtonST.h"

class CMyButton : public CButtonST {
public:
    CMyButton() = default;
    void SetHoverNotify(BOOL on) { m_hoverNotify = on; }
    BOOL GetHoverNotify() const { return m_hoverNotify; }

    DECLARE_MESSAGE_MAP()

protected:
    void OnMouseMove(UINT flags, CPoint point);
    BOOL m_hoverNotify = FALSE;
};
