#pragma once
/**
 * A device context over QPainter. A window DC, client DC or paint DC draws into
 * the window's retained image (see CWnd), so drawing outside a paint handler
 * stays on screen until the window is painted again; a memory DC draws into
 * the bitmap selected into it. Everything is clipped to the target image and
 * to the DC's clip rectangle, so nothing is ever drawn outside the window.
 * GUI thread only for window DCs; memory DCs may be used on any one thread.
 */
#include <memory>
#include <optional>

#include <QPainter>

#include "Gdi.h"

class CWnd;

constexpr int BLACKONWHITE = 1, COLORONCOLOR = 3, HALFTONE = 4;

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    /** A memory DC with a 1 x 1 bitmap, as in GDI; select a bitmap to draw into it. */
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    bool IsValid() const { return m_target != nullptr; }

    CBitmap* SelectObject(CBitmap* bitmap);
    CFont* SelectObject(CFont* font);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    /** Restores a previously returned object of any kind (null does nothing). */
    void SelectObjectAny(CGdiObject* obj);

    int SetBkMode(int mode) { return std::exchange(m_bkMode, mode); }
    int GetBkMode() const { return m_bkMode; }
    COLORREF SetTextColor(COLORREF c) { return std::exchange(m_textColor, c); }
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF SetBkColor(COLORREF c) { return std::exchange(m_bkColor, c); }
    COLORREF GetBkColor() const { return m_bkColor; }
    CFont* GetCurrentFont() const { return m_font; }

    void FillSolidRect(const CRect& r, COLORREF c);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
        FillSolidRect(CRect(x, y, x + cx, y + cy), c);
    }
    void FillRect(const CRect& r, const CBrush* brush);
    void FrameRect(const CRect& r, const CBrush* brush);
    void Draw3dRect(const CRect& r, COLORREF topLeft, COLORREF bottomRight);
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop);
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop);
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh,
                    DWORD rop);
    /** Copies the source, leaving the pixels of the key colour out. */
    BOOL TransparentBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh,
                        COLORREF key);
    /** Blends the source over the target with bf.SourceConstantAlpha (0 keeps the target,
     *  255 copies the source): target = source * a / 255 + target * (255 - a) / 255. */
    BOOL AlphaBlend(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh,
                    BLENDFUNCTION bf);
    /** Draws a standard frame control: DFC_BUTTON check boxes, radio buttons and push
     *  buttons, DFC_CAPTION close boxes, DFC_SCROLL arrows (DFCS_* states). */
    BOOL DrawFrameControl(CRect* rect, UINT type, UINT state);
    int SetStretchBltMode(int mode) { return std::exchange(m_stretchMode, mode); }
    /** Draws a QImage directly (the controls' own helper). */
    void DrawImage(int x, int y, const QImage& image, std::optional<COLORREF> key = std::nullopt);

    int DrawText(const CString& text, CRect* rect, UINT format);
    int DrawText(const char* text, int count, CRect* rect, UINT format);
    BOOL TextOut(int x, int y, const CString& text);
    CSize GetTextExtent(const CString& text) const;

    CPoint MoveTo(int x, int y) { return std::exchange(m_pos, CPoint(x, y)); }
    BOOL LineTo(int x, int y);
    BOOL Rectangle(int l, int t, int r, int b);
    BOOL Rectangle(const CRect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
    BOOL Ellipse(int l, int t, int r, int b);
    /** A filled polygon with the current pen and brush. */
    BOOL Polygon(const POINT* points, int count);
    BOOL Polyline(const POINT* points, int count);
    COLORREF SetPixel(int x, int y, COLORREF c);
    COLORREF GetPixel(int x, int y) const;

    /** Clips to a region in DC coordinates (null: back to the whole target). */
    int SelectClipRgn(CRgn* rgn);
    int IntersectClipRect(const CRect& r);
    CRect GetClipBox() const;

    CSize TargetSize() const;
    /** The image this DC draws into (ends the current painter). */
    QImage* TargetImage();
    /** Finishes pending drawing so that the target can be read. */
    void Flush();

protected:
    /** Binds the DC to an image; origin is where DC (0,0) lies in the image. */
    void Bind(std::shared_ptr<QImage> image, CPoint origin, CRect clipInImage);
    QPainter* Painter();
    void ApplyPen(QPainter* p) const;
    void ApplyBrush(QPainter* p) const;

    std::shared_ptr<QImage> m_target;
    CPoint m_origin;
    CRect m_baseClip;                  // in image coordinates
    std::optional<QRegion> m_userClip; // in DC coordinates
    std::unique_ptr<QPainter> m_painter;
    CBitmap m_defaultBitmap;
    CBitmap* m_bitmap = nullptr;
    CFont* m_font = nullptr;
    CPen* m_pen = nullptr;
    CBrush* m_brush = nullptr;
    int m_bkMode = OPAQUE;
    COLORREF m_textColor = 0;
    COLORREF m_bkColor = RGB(255, 255, 255);
    CPoint m_pos;
    int m_stretchMode = 1;
    CWnd* m_wnd = nullptr; // window whose image this is (shown again when the DC ends)
};

/** The DC of a window's client area (origin at the client's top-left). */
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;
};

/** The DC of the whole window rectangle, non-client area included. */
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;
};

/** The DC of a WM_PAINT handler; validates the window. */
class CPaintDC : public CClientDC {
public:
    explicit CPaintDC(CWnd* wnd);
    CRect m_rcPaint;
};

/** A DC on a caller-owned image (tests and off-screen composition). */
class CImageDC : public CDC {
public:
    explicit CImageDC(std::shared_ptr<QImage> image);
};
