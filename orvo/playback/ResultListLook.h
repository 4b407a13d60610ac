#pragma once
/**
 * The looks the result panels share (file, event and backup lists and the
 * time line): the dark strip along the bottom (bitmap 641, 36 pixels high),
 * the "total:%ld" count label, the list buttons (bitmaps 662 / 661 with white
 * text) and the static colours. GUI thread.
 */
#include <cstdint>

#include "orvo/controls/SetDlgItemLangText.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"

/** Stretches bitmap 641 over the client width from x = left, its top 36 pixels above the bottom. */
void PaintPanelStrip(CWnd* panel, int left);
/** Text 817 with count; hidden and shown again so its transparent background repaints. */
void ShowCountLabel(CWnd* label, long count);
/** A list button: bitmaps 662 (pointer over) and 661, white text textId over them. */
void SkinListButton(CButtonST& button, int textId);
/** Statics: transparent, white text, hollow brush; everything else: brush. */
CBrush* PanelCtlColor(CDC* dc, UINT kind, CBrush* brush);
/** The label placed at (client right - its width - 2, client bottom - 28). */
void PlaceCountLabel(CWnd* panel, CWnd* label);
/** True when the device tree knows the device as an IP camera (type other than 0). */
bool IsCameraDevice(uint32_t deviceId);
