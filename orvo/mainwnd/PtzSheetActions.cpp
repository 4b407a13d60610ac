/*
 * Holds the shared actions of the sheet's pages: sending a PTZ command, reporting its outcome, and
 * skinning and painting the controls. A command's status goes from SendPtzControl to
 * ShowPtzStatus, which maps it to a text and opens a prompt only when there is one. The drawing
 * helpers work on the button, page or device context they are given and keep nothing.
 */
#include "PtzSheetActions.h"
#include "orvo/controls/Skins.h"

#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/BusRequest.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/OperationLog.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CDC.h"

#include <vector>

CString SheetText(int textId) {
    return CLangTable::Instance()->GetText(textId);
}

uint32_t SendPtzControl(const SheetStream& stream, uint32_t code, uint32_t argument,
                        uint32_t speed) {
    std::vector<uint8_t> payload;
    PtzCommand{stream.device, stream.channel, code, argument, speed}.Encode(&payload);
    uint32_t status = PTZ_STATUS_FAILED;
    // A request that does not get through is reported with the same status as a command that
    // failed.
    if (!SendBusRequestStatus(BUS_BOX_PTZ, BUS_MSG_PTZ_CONTROL, payload, &status))
        return PTZ_STATUS_FAILED;
    return status;
}

int PtzStatusTextId(uint32_t status) {
    switch (status) {
    case PTZ_STATUS_FAILED:
        return 759;
    case PTZ_STATUS_INVALID_PARAMETER:
        return 760;
    case PTZ_STATUS_REFUSED:
        return 737;
    // 0 means there is nothing to show, so ShowPtzStatus stays silent for success and for any
    // unlisted status.
    default:
        return 0;
    }
}

void ShowSheetPrompt(CWnd* page, int textId) {
    CWnd* sheet = page ? page->GetParent() : nullptr;
    CWnd* owner = sheet ? sheet->GetParent() : nullptr;
    // The box is owned by the sheet's parent, so the sheet is disabled here to keep it from taking
    // input while the box is open.
    if (sheet)
        sheet->EnableWindow(FALSE);
    CMessageBoxDlg box(SheetText(712), SheetText(textId), owner);
    box.DoModal();
    // The modal loop handles messages, so the sheet's window is checked again before it is
    // enabled.
    if (sheet && sheet->GetSafeHwnd())
        sheet->EnableWindow(TRUE);
}

void ShowPtzStatus(CWnd* page, uint32_t status) {
    if (const int text = PtzStatusTextId(status))
        ShowSheetPrompt(page, text);
}

void WritePtzLog(const CString& content) {
    WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_PTZ, content);
}

namespace {
constexpr COLORREF kButtonKey = RGB(204, 204, 204);
} // namespace

void SkinSheetButton(CButtonST& button, UINT in, UINT out, bool keyed, int tooltipTextId) {
    // Both pictures share one key colour; without keyed they are drawn with kNoKey.
    const COLORREF key = keyed ? kButtonKey : kNoKey;
    button.SetBitmaps(in, key, out, key);
    button.SetFlat(TRUE);
    button.DrawBorder(FALSE);
    button.DrawTransparent();
    if (tooltipTextId)
        button.SetTooltipText(SheetText(tooltipTextId));
}

void SkinSheetTextButton(CButtonST& button, UINT in, UINT out, int textId) {
    button.SetBitmaps(in, kNoKey, out, kNoKey);
    // The text lies over the picture, in white whether or not the mouse is on the button.
    button.SetAlign(CButtonST::ST_ALIGN_OVERLAP);
    button.SetColor(CButtonST::BTNST_COLOR_FG_IN, RGB(255, 255, 255));
    button.SetColor(CButtonST::BTNST_COLOR_FG_OUT, RGB(255, 255, 255));
    button.DrawBorder(FALSE);
    button.DrawTransparent();
    button.SetWindowText(SheetText(textId));
}

CBrush* SheetPageCtlColor(CDC* dc, UINT kind, CBrush* brush, COLORREF textColour) {
    if (kind == CTLCOLOR_DLG)
        return brush;
    if (kind == CTLCOLOR_STATIC && dc) {
        // Without this the label's text would be drawn on a solid box of the background colour
        // instead of on the brush.
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(textColour);
        return brush;
    }
    // Null tells the caller that this kind of control gets no special brush here.
    return nullptr;
}

void PaintSheetPageStrip(CWnd* page) {
    // Created before the picture is loaded, so the paint request is completed even when loading
    // fails and nothing is drawn.
    CPaintDC dc(page);
    CBitmap strip;
    if (!strip.LoadBitmap(446))
        return;
    CRect c;
    page->GetClientRect(&c);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&strip);
    const CSize size = strip.GetSize();
    // The strip is stretched in width only and ends 2 pixels above the bottom: in a page 400 high,
    // a strip 10 high starts at 388.
    dc.StretchBlt(c.left, c.bottom - size.cy - 2, c.Width(), size.cy, &memory, 0, 0, size.cx,
                  size.cy, SRCCOPY);
    // The strip must be out of the memory context before the two are destroyed, since GDI does not
    // delete a bitmap that is still selected.
    memory.SelectObject(old);
}
