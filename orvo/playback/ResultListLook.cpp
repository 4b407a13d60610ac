/*
 * Gives the result panels their common look: bottom strip, count label, button skins and static
 * colours. The functions keep no state of their own and work on the windows passed in, so a panel
 * calls them from its own paint, colour and layout handlers. Texts come from the language table by
 * number.
 */
#include "ResultListLook.h"

#include <string>

#include "orvo/controls/Skins.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CDC.h"

bool IsCameraDevice(uint32_t deviceId) {
    return CDeviceTreeManager::Instance()->GetDeviceType(deviceId) != 0;
}

// CPaintDC validates the update region, so call this once, from the paint handler. left shifts
// both edges: with left 10 and a client width of 200 the strip runs from 10 to 210.
void PaintPanelStrip(CWnd* panel, int left) {
    CPaintDC dc(panel);
    CRect c;
    panel->GetClientRect(&c);
    StretchSkinBitmap(dc, 641, CRect(c.left + left, c.bottom - 36, c.right + left, c.bottom));
}

void ShowCountLabel(CWnd* label, long count) {
    if (!label)
        return;
    // The table's text is not used as a format: its "%ld" is replaced.
    std::string text = LangText(817);
    // With count 12, "total:%ld" becomes "total:12"; a text without the mark gets the number
    // appended.
    const size_t at = text.find("%ld");
    if (at == std::string::npos)
        text += std::to_string(count);
    else
        text.replace(at, 3, std::to_string(count));
    label->SetWindowText(text.c_str());
    label->ShowWindow(SW_HIDE);
    label->ShowWindow(SW_SHOW);
}

void SkinListButton(CButtonST& button, int textId) {
    button.SetBitmaps(662, RGB(255, 0, 255), 661, RGB(255, 0, 255));
    button.SetAlign(CButtonST::ST_ALIGN_OVERLAP);
    button.SetColor(CButtonST::BTNST_COLOR_FG_IN, RGB(255, 255, 255));
    button.SetColor(CButtonST::BTNST_COLOR_FG_OUT, RGB(255, 255, 255));
    button.SetColor(CButtonST::BTNST_COLOR_FG_FOCUS, RGB(255, 255, 255));
    button.DrawTransparent();
    button.DrawBorder(FALSE);
    button.SetWindowText(LangText(textId));
}

CBrush* PanelCtlColor(CDC* dc, UINT kind, CBrush* brush) {
    if (kind == CTLCOLOR_STATIC && dc) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(255, 255, 255));
        return CBrush::Hollow();
    }
    return brush;
}

void PlaceCountLabel(CWnd* panel, CWnd* label) {
    if (!label)
        return;
    CRect c, r;
    panel->GetClientRect(&c);
    label->GetWindowRect(&r);
    label->SetWindowPos(nullptr, c.right - r.Width() - 2, c.bottom - 28, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER);
}
