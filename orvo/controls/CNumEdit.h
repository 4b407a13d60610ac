#pragma once
/**
 * An edit control into which only a number can be typed: digits and
 * backspace pass, everything else is dropped; in hexadecimal mode the
 * letters a to f are taken too, always in lower case. Control characters
 * (Ctrl+C, Ctrl+V, Ctrl+X) do nothing; what the context menu pastes is the
 * page's to check. A page subclasses an edit of its dialog with it.
 */
#include "platform/ui/CEdit.h"

class CNumEdit : public CEdit {
public:
    void SetHexMode(BOOL on) { m_hex = on; }
    BOOL IsHexMode() const { return m_hex; }

    DECLARE_MESSAGE_MAP()

protected:
    void OnChar(UINT ch, UINT repeat, UINT flags);
    BOOL m_hex = FALSE;
};
