#pragma once
/**
 * A row of equal-size images cut from bitmaps (the mask colour becomes
 * transparent) or icons, and the drag image of a drag and drop.
 *
 * Dragging: BeginDrag picks the image and its hot spot; DragEnter(lock, pt)
 * shows it over the lock window with the hot spot at pt (the window's
 * coordinates, from its top-left corner, frame included); DragMove moves it;
 * DragShowNolock hides and shows it; DragLeave hides it; EndDrag ends the drag.
 * The picture is drawn over the lock window and everything in it. GUI thread.
 */
#include <vector>

#include <QImage>

#include "CWnd.h"

constexpr UINT ILC_COLOR = 0, ILC_MASK = 0x1, ILC_COLOR24 = 0x18, ILC_COLOR32 = 0x20;
constexpr UINT ILD_NORMAL = 0, ILD_TRANSPARENT = 1;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;

/** An icon of the program's resources (LoadIcon) as the image list takes it. */
using HICON = QImage;
/** The icon resource id (transparent where the icon is); a null image when it is missing. */
HICON LoadIcon(UINT iconId);

class CImageList {
public:
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    /** Adds every cx-wide image of the bitmap; returns the index of the first or -1. */
    int Add(const CBitmap* bitmap, COLORREF mask);
    int Add(const QImage& image, COLORREF mask);
    int Add(const QImage& image, const std::nullptr_t) { return Add(image, CLR_NONE); }
    /** Adds an icon (its own transparency), scaled to the list's size. */
    int Add(const HICON& icon);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    BOOL Remove(int index);
    BOOL DeleteImageList() {
        m_images.clear();
        return TRUE;
    }
    /** The colour drawn under transparent pixels (CLR_NONE: none). */
    COLORREF SetBkColor(COLORREF color) { return std::exchange(m_bkColor, color); }
    COLORREF GetBkColor() const { return m_bkColor; }
    BOOL Draw(CDC* dc, int index, CPoint pt, UINT style) const;
    CSize GetImageSize() const { return {m_cx, m_cy}; }
    const QImage& Image(int index) const { return m_images.at(static_cast<size_t>(index)); }

    BOOL BeginDrag(int index, CPoint hotspot);
    static BOOL DragEnter(CWnd* lock, CPoint pt);
    static BOOL DragMove(CPoint pt);
    static BOOL DragShowNolock(BOOL show);
    static BOOL DragLeave(CWnd* lock);
    static void EndDrag();
    static bool IsDragging();

private:
    int m_cx = 0, m_cy = 0;
    COLORREF m_bkColor = CLR_NONE;
    std::vector<QImage> m_images; // ARGB, mask colour made transparent
};
