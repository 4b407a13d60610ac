#pragma once
/**
 * The looks the program's dialogs and configuration pages share: the small
 * button (bitmaps 316 under the mouse, 315 otherwise), the wide button (667 /
 * 666), both with white text over the picture, drawn transparently without a
 * border; and the page font, "Arial" 15 pixels high, normal weight. A page
 * takes its whole look in one call (SkinConfigPage). GUI thread.
 */
#include <initializer_list>

#include "platform/ui/CButtonST.h"
#include "platform/ui/CDC.h"

/** The transparent colour given to bitmap buttons: magenta, which no skin bitmap uses. */
constexpr COLORREF kNoKey = RGB(255, 0, 255);

enum class ButtonSkin { Small, Wide };

/** One button of a page: which, which look, and its language text (-1: keep its text). */
struct SkinnedButton {
    CButtonST* button;
    ButtonSkin skin;
    int textId = -1;
};

/** The small button look with the given text. */
void SkinSmallButton(CButtonST& button, const CString& text);
/** The wide button look with the given text. */
void SkinWideButton(CButtonST& button, const CString& text);
/** Stretches the whole of skin bitmap `bitmapId` over `to`; false (nothing drawn) when it cannot
 * load. */
bool StretchSkinBitmap(CDC& dc, UINT bitmapId, const CRect& to);
/** The configuration pages' font: "Arial", 15 pixels, normal weight, swiss. */
void CreatePageFont(CFont& font);
/** The page font on the page and every child window, and each button skinned with its text. */
void SkinConfigPage(CWnd* page, CFont& font, std::initializer_list<SkinnedButton> buttons);
