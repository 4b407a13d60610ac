/*
 * Filters WM_CHAR: an accepted digit goes on through Default(), a hex letter is inserted in lower
 * case by ReplaceSel, the rest ends here.
 */
#include "CNumEdit.h"

BEGIN_MESSAGE_MAP(CNumEdit, CEdit)
ON_WM_CHAR()
END_MESSAGE_MAP()

void CNumEdit::OnChar(UINT ch, UINT, UINT) {
    if ((ch >= '0' && ch <= '9') || ch == 8) {
        Default();
        return;
    }
    if (!m_hex)
        return;
    const UINT lower = ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch;
    if (lower >= 'a' && lower <= 'f') {
        const char text[2] = {static_cast<char>(lower), 0};
        ReplaceSel(text);
    }
}
