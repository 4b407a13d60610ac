#pragma once
/**
 * What the PTZ sheet's pages share when they act on the selected window's
 * device: the PTZ command to the PTZ worker (mailbox 6) with its answer, the
 * texts of its failure statuses, the sheet's prompts (owned by the main
 * window, the sheet disabled while they are up), the operation-log row and
 * the language texts. GUI thread.
 */
#include <cstdint>

#include "SelectedWindowStream.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CWnd.h"

class CDC;

/** The language text of an id. */
CString SheetText(int textId);

/**
 * Sends BUS_MSG_PTZ_CONTROL {device, channel, code, argument, speed} to the
 * PTZ worker and waits for its answer: the worker's status (PTZ_STATUS_DONE
 * 0 to PTZ_STATUS_REFUSED 3, or the SDK's own result). A wait that fails (no
 * worker, no answer in time) is PTZ_STATUS_FAILED, "not connected".
 */
uint32_t SendPtzControl(const SheetStream& stream, uint32_t code, uint32_t argument,
                        uint32_t speed);

/** The text a failed status shows: 1 -> 759, 2 -> 760, 3 -> 737; 0 (no
 *  message) for 0 and every other status. */
int PtzStatusTextId(uint32_t status);

/** The prompt box (CMessageBoxDlg, caption 712) of a page: owned by the main
 *  window (the sheet's parent), the sheet (the page's parent) disabled while
 *  it is up. */
void ShowSheetPrompt(CWnd* page, int textId);

/** ShowSheetPrompt of a failed status's text; nothing for a status without one. */
void ShowPtzStatus(CWnd* page, uint32_t status);

/** One operation-log row of the PTZ kind (major 2, minor 2) with this content. */
void WritePtzLog(const CString& content);

/** The pages' background: RGB(180, 180, 180). */
constexpr COLORREF kSheetPageColour = RGB(180, 180, 180);

/** A picture button of a page: bitmaps under the mouse (in) and normal
 *  (out), keyed with RGB(204, 204, 204) or not, flat, no border, drawn
 *  transparently, with a tooltip text (0: none). */
void SkinSheetButton(CButtonST& button, UINT in, UINT out, bool keyed, int tooltipTextId);

/** A text button of a page: its bitmaps, white text drawn over them,
 *  transparent, no border, the text of textId. */
void SkinSheetTextButton(CButtonST& button, UINT in, UINT out, int textId);

/** The pages' WM_CTLCOLOR: the brush for the dialog, and for statics with a
 *  transparent background and textColour; null for every other kind. */
CBrush* SheetPageCtlColor(CDC* dc, UINT kind, CBrush* brush, COLORREF textColour);

/** The pages' bottom strip: bitmap 446 stretched over the page's width, its
 *  bottom 2 pixels above the page's. */
void PaintSheetPageStrip(CWnd* page);
