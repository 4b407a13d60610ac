#include "SkinScroll.h"

#include <QScrollBar>
#include <QWidget>

BOOL SkinWndScroll(CWnd* wnd, const CBitmap* skin) {
    if (!wnd || !wnd->GetQWidget() || !skin || skin->IsNull())
        return FALSE;
    // Windows the layer draws paint their bars from the skin (CWnd::DrawScrollBars);
    // Qt's own scroll bars (edits, trees) take the skin's track and thumb colours.
    const QImage& img = *skin->Image();
    const QColor track =
        img.pixelColor(std::min(img.width() - 1, 40), std::min(img.height() - 1, 8));
    const QColor thumb =
        img.pixelColor(std::min(img.width() - 1, 56), std::min(img.height() - 1, 8));
    const QString css = QString("QScrollBar{background:%1;} QScrollBar::handle{background:%2;}")
                            .arg(track.name(), thumb.name());
    for (QScrollBar* bar : wnd->GetQWidget()->findChildren<QScrollBar*>())
        bar->setStyleSheet(css);
    wnd->SetProp("OrvoSkinScroll", const_cast<CBitmap*>(skin));
    wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    return TRUE;
}
BOOL UnskinWndScroll(CWnd* wnd) {
    if (!wnd || !wnd->GetQWidget())
        return FALSE;
    for (QScrollBar* bar : wnd->GetQWidget()->findChildren<QScrollBar*>())
        bar->setStyleSheet({});
    wnd->RemoveProp("OrvoSkinScroll");
    return TRUE;
}
