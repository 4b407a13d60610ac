/*
 * Gives buttons and whole pages a common look. The two button functions differ only in the bitmap
 * pair they hand to Skin; SkinConfigPage sets the font on the page and its children first, then
 * picks one of the two for each listed button.
 */
#include "Skins.h"

#include "orvo/engine/CLangTable.h"
#include "orvo/resources/OrvoResources.h"
#include "platform/ui/CBitmap.h"

namespace {

void Skin(CButtonST& b, UINT hover, UINT normal, const CString& text) {
    b.SetBitmaps(hover, RGB(0, 0, 0), normal, RGB(0, 0, 0));
    b.SetAlign(CButtonST::ST_ALIGN_OVERLAP);
    b.SetColor(CButtonST::BTNST_COLOR_FG_IN, RGB(255, 255, 255));
    b.SetColor(CButtonST::BTNST_COLOR_FG_OUT, RGB(255, 255, 255));
    b.DrawTransparent();
    b.DrawBorder(FALSE);
    b.SetWindowText(text);
}

} // namespace

void SkinSmallButton(CButtonST& button, const CString& text) {
    Skin(button, kBmpMsgButtonHover, kBmpMsgButtonNormal, text);
}

void SkinWideButton(CButtonST& button, const CString& text) {
    Skin(button, kBmpWideButtonHover, kBmpWideButtonNormal, text);
}

bool StretchSkinBitmap(CDC& dc, UINT bitmapId, const CRect& to) {
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(bitmapId))
        return false;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&bitmap);
    const CSize size = bitmap.GetSize();
    dc.StretchBlt(to.left, to.top, to.Width(), to.Height(), &memory, 0, 0, size.cx, size.cy,
                  SRCCOPY);
    // Puts the DC's own bitmap back, so that neither local is destroyed while the skin bitmap is
    // still selected.
    memory.SelectObject(old);
    return true;
}

void CreatePageFont(CFont& font) {
    font.CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
}

void SkinConfigPage(CWnd* page, CFont& font, std::initializer_list<SkinnedButton> buttons) {
    if (!page)
        return;
    // A font that already exists is reused, so skinning a page again does not create a second one.
    if (!font.IsValid())
        CreatePageFont(font);
    page->SetFont(&font, FALSE);
    for (CWnd* child : page->Children())
        child->SetFont(&font, FALSE);
    for (const SkinnedButton& b : buttons) {
        // A button whose window does not exist yet is skipped, so create the page's controls
        // before this call.
        if (!b.button || !b.button->m_hWnd)
            continue;
        // Skin sets the window text in every case, so a button that keeps its text has to hand its
        // current one back in.
        const CString text = b.textId >= 0 ? CString(CLangTable::Instance()->GetText(b.textId))
                                           : b.button->GetWindowTextString();
        if (b.skin == ButtonSkin::Small)
            SkinSmallButton(*b.button, text);
        else
            SkinWideButton(*b.button, text);
    }
    page->Invalidate();
}
