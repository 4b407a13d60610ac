/*
 * Carries out GDI drawing calls with a QPainter on a QImage. Bind sets the image, the origin and
 * the base clip; Painter opens the painter when first needed, and Flush closes it so that pixels
 * can be read directly or the clip changed. Selected pens, brushes and fonts are held as bare
 * pointers and must outlive their selection. Callers draw in logical coordinates, which m_origin
 * shifts to image pixels, while m_baseClip is already in image pixels. A DC without an image draws
 * nothing, and a window's DC tells the window when it ends.
 */
#include "CDC.h"

#include <QTextOption>

#include "CWnd.h"

using platform::ui::DefaultLogFont;
using platform::ui::FromQColor;
using platform::ui::MakeQFont;
using platform::ui::ToQColor;

namespace {

// Vertical alignment counts for DT_SINGLELINE alone, as in GDI; text of several lines starts at
// the top even when DT_VCENTER is given.
int QtTextFlags(UINT format) {
    int f = 0;
    if (format & DT_CENTER)
        f |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        f |= Qt::AlignRight;
    else
        f |= Qt::AlignLeft;
    if (format & DT_SINGLELINE) {
        f |= Qt::TextSingleLine;
        if (format & DT_VCENTER)
            f |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM)
            f |= Qt::AlignBottom;
        else
            f |= Qt::AlignTop;
    } else {
        f |= Qt::AlignTop;
    }
    if (format & DT_WORDBREAK)
        f |= Qt::TextWordWrap;
    return f;
}

} // namespace

CDC::CDC() = default;

CDC::~CDC() {
    DeleteDC();
}

// The painter ends first, so the drawing is finished before the window hears of it and before the
// image is let go. A second call finds everything empty and does nothing, so the destructor may
// follow an explicit DeleteDC.
BOOL CDC::DeleteDC() {
    m_painter.reset();
    if (m_wnd) {
        // The window is told just when its handle still leads to this object. The pointer itself
        // is read first, so the CWnd must outlive the DC.
        HWND h = m_wnd->m_hWnd;
        if (h && CWnd::FromHandle(h) == m_wnd)
            m_wnd->SurfaceChanged();
        m_wnd = nullptr;
    }
    m_target.reset();
    return TRUE;
}

// Ends the painter before the old image is replaced, because a QPainter must not outlive what it
// paints on. The user clip belonged to the former target and is dropped; selected pen, brush and
// font stay.
void CDC::Bind(std::shared_ptr<QImage> image, CPoint origin, CRect clipInImage) {
    m_painter.reset();
    m_target = std::move(image);
    m_origin = origin;
    m_baseClip = clipInImage;
    m_userClip.reset();
}

// As in GDI, a memory DC starts with a bitmap of one pixel, and drawing is clipped to it until a
// larger bitmap is selected.
BOOL CDC::CreateCompatibleDC(CDC*) {
    m_defaultBitmap.CreateBitmap(1, 1);
    m_bitmap = nullptr;
    // The empty deleter leaves the image with m_defaultBitmap; the DC just refers to it.
    auto img = std::shared_ptr<QImage>(m_defaultBitmap.Image(), [](QImage*) {});
    Bind(img, {0, 0}, {0, 0, 1, 1});
    return TRUE;
}

// Returns the default bitmap when no other was selected, so the caller can select the result again
// to let go of its own bitmap. A null or empty bitmap is refused and the selection stays.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    CBitmap* old = m_bitmap ? m_bitmap : &m_defaultBitmap;
    if (!bitmap || bitmap->IsNull())
        return nullptr;
    m_bitmap = bitmap;
    QImage* img = bitmap->Image();
    // The image still belongs to the bitmap. While it is selected the bitmap must not be deleted,
    // reloaded or created anew, or the DC would be left with a dangling pointer.
    Bind(std::shared_ptr<QImage>(img, [](QImage*) {}), {0, 0}, {0, 0, img->width(), img->height()});
    return old;
}

CFont* CDC::SelectObject(CFont* font) {
    CFont* old = m_font;
    m_font = font;
    // An open painter holds its own copy of the font, so it is updated at once. Pen and brush need
    // no such step, as the shapes apply them when they are drawn.
    if (m_painter)
        m_painter->setFont(font && font->IsValid() ? font->ToQFont() : MakeQFont(DefaultLogFont()));
    return old;
}

CPen* CDC::SelectObject(CPen* pen) {
    return std::exchange(m_pen, pen);
}
CBrush* CDC::SelectObject(CBrush* brush) {
    return std::exchange(m_brush, brush);
}

void CDC::SelectObjectAny(CGdiObject* obj) {
    if (auto* b = dynamic_cast<CBitmap*>(obj))
        SelectObject(b);
    else if (auto* f = dynamic_cast<CFont*>(obj))
        SelectObject(f);
    else if (auto* p = dynamic_cast<CPen*>(obj))
        SelectObject(p);
    else if (auto* br = dynamic_cast<CBrush*>(obj))
        SelectObject(br);
}

// Returns null when there is no image to paint on, which the drawing methods test. The painter
// stays open between calls, so whoever changes its clip or composition mode has to put that back.
QPainter* CDC::Painter() {
    if (!m_target || m_target->isNull())
        return nullptr;
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(m_target.get());
        // With smoothing off a drawn pixel gets the plain drawing colour and no mixture at the
        // edges, so a later comparison with a key colour still matches.
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, false);
        // The order matters: the base clip is in image pixels and is set before the translation,
        // the user clip is in logical coordinates and is set after it. Intersecting means a user
        // clip can narrow the base clip but not reach beyond it.
        m_painter->setClipRect(
            QRect(m_baseClip.left, m_baseClip.top, m_baseClip.Width(), m_baseClip.Height()));
        m_painter->translate(m_origin.x, m_origin.y);
        if (m_userClip)
            m_painter->setClipRegion(*m_userClip, Qt::IntersectClip);
        m_painter->setFont(m_font && m_font->IsValid() ? m_font->ToQFont()
                                                       : MakeQFont(DefaultLogFont()));
    }
    return m_painter.get();
}

// The next Painter() call builds a new painter from the current clip, origin and font, so nothing
// selected is lost.
void CDC::Flush() {
    m_painter.reset();
}

// Ends the painter first, so the caller gets finished pixels and may paint on the image itself.
// The image stays with the DC or its bitmap.
QImage* CDC::TargetImage() {
    Flush();
    return m_target.get();
}

CSize CDC::TargetSize() const {
    return m_target ? CSize(m_target->width(), m_target->height()) : CSize();
}

// Without a valid pen a black line of one pixel is used, the same as GDI's stock pen. A width of 0
// becomes 1.
void CDC::ApplyPen(QPainter* p) const {
    if (!m_pen || !m_pen->m_valid) {
        p->setPen(QPen(Qt::black, 1));
        return;
    }
    if (m_pen->m_style == PS_NULL) {
        p->setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(m_pen->m_color), std::max(1, m_pen->m_width));
    pen.setStyle(m_pen->m_style == PS_DASH  ? Qt::DashLine
                 : m_pen->m_style == PS_DOT ? Qt::DotLine
                                            : Qt::SolidLine);
    // Mitred joins keep the corners of thick outlines square.
    pen.setJoinStyle(Qt::MiterJoin);
    p->setPen(pen);
}

void CDC::ApplyBrush(QPainter* p) const {
    // No brush means white, as for a new GDI device context. A hollow brush leaves the inside
    // untouched.
    if (!m_brush || m_brush->IsNull()) {
        p->setBrush(Qt::white);
    } else if (m_brush->IsHollow()) {
        p->setBrush(Qt::NoBrush);
    } else if (m_brush->IsPattern()) {
        p->setBrush(QBrush(m_brush->Pattern()));
    } else {
        p->setBrush(ToQColor(m_brush->Color()));
    }
}

void CDC::FillSolidRect(const CRect& r, COLORREF c) {
    if (QPainter* p = Painter())
        p->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(c));
    m_bkColor = c; // as GDI: FillSolidRect sets the background colour
}

void CDC::FillRect(const CRect& r, const CBrush* brush) {
    QPainter* p = Painter();
    if (!p || !brush || brush->IsHollow() || brush->IsNull())
        return;
    const QRect q(r.left, r.top, r.Width(), r.Height());
    if (brush->IsPattern())
        p->fillRect(q, QBrush(brush->Pattern()));
    else
        p->fillRect(q, ToQColor(brush->Color()));
}

void CDC::FrameRect(const CRect& r, const CBrush* brush) {
    if (!brush || r.IsRectEmpty())
        return;
    // The four strips lie inside the rectangle, whose right and bottom edges are exclusive: for 0,
    // 0, 10, 10 the right strip covers x = 9 and the bottom strip y = 9.
    FillRect({r.left, r.top, r.right, r.top + 1}, brush);
    FillRect({r.left, r.bottom - 1, r.right, r.bottom}, brush);
    FillRect({r.left, r.top, r.left + 1, r.bottom}, brush);
    FillRect({r.right - 1, r.top, r.right, r.bottom}, brush);
}

void CDC::Draw3dRect(const CRect& r, COLORREF tl, COLORREF br) {
    // The light strips stop one pixel short, so the top right and bottom left corners take the
    // colour br. With a width of 10 the top strip covers x 0 to 8 and the right strip x = 9. The
    // calls also leave br as the background colour.
    FillSolidRect(r.left, r.top, r.Width() - 1, 1, tl);
    FillSolidRect(r.left, r.top, 1, r.Height() - 1, tl);
    FillSolidRect(r.right - 1, r.top, 1, r.Height(), br);
    FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, br);
}

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
    QPainter* p = Painter();
    if (!p)
        return FALSE;
    const QRect q(x, y, w, h);
    // BLACKNESS and WHITENESS ignore the brush; other codes fill with the selected one.
    if (rop == BLACKNESS)
        p->fillRect(q, Qt::black);
    else if (rop == WHITENESS)
        p->fillRect(q, Qt::white);
    else if (m_brush && !m_brush->IsNull() && !m_brush->IsHollow())
        p->fillRect(q, m_brush->IsPattern() ? QBrush(m_brush->Pattern())
                                            : QBrush(ToQColor(m_brush->Color())));
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
    return StretchBlt(x, y, w, h, src, sx, sy, w, h, rop);
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh,
                     DWORD rop) {
    if (!src || !src->m_target || w == 0 || h == 0 || sw == 0 || sh == 0)
        return FALSE;
    // Ends the source's painter, so that what was drawn there is in the image before it is read.
    src->Flush();
    // Same image as source and target: work on a copy.
    const QImage image = src->m_target == m_target ? m_target->copy() : *src->m_target;
    // Opened after the source was flushed: when source and target are the same DC, an earlier
    // pointer would refer to the painter just destroyed.
    QPainter* p = Painter();
    if (!p)
        return FALSE;
    // The source rectangle is taken in image pixels, so the source's origin is added by hand; the
    // target rectangle is shifted by the painter's translation.
    const QRect from(sx + src->m_origin.x, sy + src->m_origin.y, sw, sh);
    const QRect to(x, y, w, h);
    switch (rop) {
    // A mask and picture pair shows the use: SRCAND with white keeps the target and with black
    // clears it, then SRCPAINT with black keeps the target and puts the picture into the cleared
    // part.
    case SRCAND:
        p->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        break;
    case SRCPAINT:
        p->setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        break;
    case SRCINVERT:
        p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    default:
        break;
    }
    p->drawImage(to, image, from);
    // The painter stays open for later calls, which would otherwise go on combining pixels instead
    // of replacing them.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
}

BOOL CDC::TransparentBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh,
                         COLORREF key) {
    if (!src || !src->m_target || w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return FALSE;
    src->Flush();
    // A deep copy in a format with alpha: matching pixels can be made transparent without touching
    // the source, and source and target may be the same image.
    QImage part = src->m_target->copy(sx + src->m_origin.x, sy + src->m_origin.y, sw, sh)
                      .convertToFormat(QImage::Format_ARGB32);
    // COLORREF has red in its lowest byte and QRgb has blue there, so the key is rebuilt: RGB(255,
    // 128, 0) is 0x0080FF as a COLORREF and 0xFF8000 here. The mask drops alpha, which then plays
    // no part in the comparison.
    const QRgb k = qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0xFFFFFF;
    for (int yy = 0; yy < part.height(); ++yy) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(yy));
        for (int xx = 0; xx < part.width(); ++xx)
            if ((line[xx] & 0xFFFFFF) == k)
                line[xx] = 0;
    }
    QPainter* p = Painter();
    if (!p)
        return FALSE;
    // Scaled without smoothing, so no key colour bleeds into the edges.
    p->drawImage(QRect(x, y, w, h), part);
    return TRUE;
}

BOOL CDC::AlphaBlend(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh,
                     BLENDFUNCTION bf) {
    if (!src || !src->m_target || !m_target || w <= 0 || h <= 0 || sw <= 0 || sh <= 0 ||
        bf.BlendOp != AC_SRC_OVER)
        return FALSE;
    src->Flush();
    // Alpha stored in the source pixels is dropped; the constant alpha alone decides the mixture.
    QImage part = src->m_target->copy(sx + src->m_origin.x, sy + src->m_origin.y, sw, sh)
                      .convertToFormat(QImage::Format_RGB32);
    // Scaled before blending, so that each target pixel has exactly one source pixel.
    if (sw != w || sh != h)
        part = part.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The destination pixels under the clip, blended by hand so that every alpha gives the
    // exact GDI result (QPainter's opacity rounds differently).
    Flush();
    // Pixels are written directly from here on, past the painter, so origin and clips have to be
    // applied by hand.
    QImage& dst = *m_target;
    const int a = bf.SourceConstantAlpha;
    QRect clip(m_baseClip.left, m_baseClip.top, m_baseClip.Width(), m_baseClip.Height());
    // The user clip is in logical coordinates and is moved to image pixels. Its bounding box
    // narrows the loops; the exact shape is tested for each pixel.
    if (m_userClip)
        clip = clip.intersected(m_userClip->boundingRect().translated(m_origin.x, m_origin.y));
    const QRect to = QRect(x + m_origin.x, y + m_origin.y, w, h).intersected(clip);
    // Adding 127 rounds to the nearest value. Alpha 255 gives s and alpha 0 gives d exactly; with
    // a = 128, s = 200 and d = 100 the sum is 38427 and the result 150.
    const auto mix = [a](int s, int d) { return (s * a + d * (255 - a) + 127) / 255; };
    for (int yy = to.top(); yy <= to.bottom(); ++yy) {
        // Treats the row as 32-bit pixels, so the target image must have such a format, like the
        // one CreateBitmap makes.
        auto* line = reinterpret_cast<QRgb*>(dst.scanLine(yy));
        // The row is counted from the unclipped top: with y = -5 and no origin the first visible
        // row 0 reads row 5 of the source. Columns work the same way.
        const auto* from = reinterpret_cast<const QRgb*>(part.constScanLine(yy - (y + m_origin.y)));
        for (int xx = to.left(); xx <= to.right(); ++xx) {
            // A region need not be a rectangle, so points inside its bounding box can still lie
            // outside it.
            if (m_userClip && !m_userClip->contains(QPoint(xx - m_origin.x, yy - m_origin.y)))
                continue;
            const QRgb s = from[xx - (x + m_origin.x)], d = line[xx];
            line[xx] =
                qRgb(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)));
        }
    }
    return TRUE;
}

namespace {
// The arrow of a scroll button, pointing up, down, left or right, centred in r.
void DrawArrow(CDC& dc, const CRect& r, UINT direction, COLORREF color) {
    // A quarter of the shorter side, at least 2. In a square of 16 the size is 4: the upward arrow
    // runs from 4 left to 4 right of the centre, with its base 2 below and its tip 3 above.
    const int size = std::max(2, std::min(r.Width(), r.Height()) / 4);
    const CPoint c = r.CenterPoint();
    POINT p[3];
    switch (direction) {
    case DFCS_SCROLLUP:
        p[0] = {c.x - size, c.y + size / 2}, p[1] = {c.x + size, c.y + size / 2},
        p[2] = {c.x, c.y - size / 2 - 1};
        break;
    case DFCS_SCROLLDOWN:
        p[0] = {c.x - size, c.y - size / 2}, p[1] = {c.x + size, c.y - size / 2},
        p[2] = {c.x, c.y + size / 2 + 1};
        break;
    case DFCS_SCROLLLEFT:
        p[0] = {c.x + size / 2, c.y - size}, p[1] = {c.x + size / 2, c.y + size},
        p[2] = {c.x - size / 2 - 1, c.y};
        break;
    default:
        p[0] = {c.x - size / 2, c.y - size}, p[1] = {c.x - size / 2, c.y + size},
        p[2] = {c.x + size / 2 + 1, c.y};
        break;
    }
    CPen pen(PS_SOLID, 1, color);
    CBrush brush(color);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Polygon(p, 3);
    // The former pen and brush go back before the local ones leave scope, as the DC holds bare
    // pointers.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}
} // namespace

// Draws the control from plain fills, lines and ellipses. An empty rectangle, a DC without an
// image or an unknown type gives FALSE and draws nothing.
BOOL CDC::DrawFrameControl(CRect* rect, UINT type, UINT state) {
    if (!rect || rect->IsRectEmpty() || !Painter())
        return FALSE;
    const CRect r = *rect;
    const bool inactive = state & DFCS_INACTIVE;
    const COLORREF ink = inactive ? RGB(160, 160, 160) : RGB(0, 0, 0);
    switch (type) {
    case DFC_BUTTON: {
        // The low byte of state tells the kind of button, the bits above it whether it is pushed,
        // checked or inactive. Kinds other than push and radio are drawn as a check box.
        if ((state & 0xFF) == DFCS_BUTTONPUSH) {
            FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
            if (state & DFCS_PUSHED)
                Draw3dRect(r, RGB(128, 128, 128), RGB(255, 255, 255));
            else
                Draw3dRect(r, RGB(255, 255, 255), RGB(128, 128, 128));
            return TRUE;
        }
        // A 13-pixel box (or the rectangle when smaller), centred.
        const int side = std::min({13, r.Width(), r.Height()});
        // In a rectangle of 20 by 17 the side is 13 and the box starts 3 from the left and 2 from
        // the top.
        const CRect box(r.left + (r.Width() - side) / 2, r.top + (r.Height() - side) / 2,
                        r.left + (r.Width() - side) / 2 + side,
                        r.top + (r.Height() - side) / 2 + side);
        const COLORREF face =
            (state & DFCS_PUSHED) || inactive ? RGB(230, 230, 230) : RGB(255, 255, 255);
        if ((state & 0xFF) == DFCS_BUTTONRADIO) {
            CBrush faceBrush(face);
            CPen framePen(PS_SOLID, 1, RGB(51, 51, 51));
            CBrush* ob = SelectObject(&faceBrush);
            CPen* op = SelectObject(&framePen);
            Ellipse(box.left, box.top, box.right, box.bottom);
            if (state & DFCS_CHECKED) {
                CBrush dot(ink);
                CPen dotPen(PS_SOLID, 1, ink);
                SelectObject(&dot);
                SelectObject(&dotPen);
                // An inset of 4 on each side leaves a dot 5 pixels across in the full box of 13.
                Ellipse(box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
            }
            SelectObject(ob);
            SelectObject(op);
            return TRUE;
        }
        FillSolidRect(box, face);
        CBrush frame(RGB(51, 51, 51));
        FrameRect(box, &frame);
        if (state & DFCS_CHECKED) {
            // The tick: a short stroke down and a long one up, two pixels thick.
            const int s = box.Width();
            // The points are set out on a grid of 13 and scaled to the box. At full size they are
            // (3, 6), (5, 9) and (10, 3) with a pen of 13 / 6 = 2 pixels; a smaller box gets a
            // smaller tick and a thinner pen.
            const POINT tick[3] = {{box.left + s * 3 / 13, box.top + s * 6 / 13},
                                   {box.left + s * 5 / 13, box.top + s * 9 / 13},
                                   {box.left + s * 10 / 13, box.top + s * 3 / 13}};
            CPen pen(PS_SOLID, std::max(1, s / 6), ink);
            CPen* op = SelectObject(&pen);
            Polyline(tick, 3);
            SelectObject(op);
        }
        return TRUE;
    }
    case DFC_CAPTION: {
        FillSolidRect(r, (state & DFCS_PUSHED) ? RGB(190, 190, 190) : GetSysColor(COLOR_BTNFACE));
        if (state & DFCS_PUSHED)
            Draw3dRect(r, RGB(128, 128, 128), RGB(255, 255, 255));
        else
            Draw3dRect(r, RGB(255, 255, 255), RGB(64, 64, 64));
        // The strokes of the cross keep a quarter of the shorter side as margin, at least 3: a
        // button of 16 by 16 gets 4.
        const int m = std::max(3, std::min(r.Width(), r.Height()) / 4);
        CPen pen(PS_SOLID, 2, ink);
        CPen* op = SelectObject(&pen);
        MoveTo(r.left + m, r.top + m - 1);
        LineTo(r.right - m, r.bottom - m - 1);
        MoveTo(r.right - m - 1, r.top + m - 1);
        LineTo(r.left + m - 1, r.bottom - m - 1);
        SelectObject(op);
        return TRUE;
    }
    case DFC_SCROLL:
        FillSolidRect(r, RGB(0xC8, 0xC8, 0xC8));
        if (state & DFCS_PUSHED)
            Draw3dRect(r, RGB(0x80, 0x80, 0x80), RGB(255, 255, 255));
        else
            Draw3dRect(r, RGB(255, 255, 255), RGB(0x80, 0x80, 0x80));
        // The low four bits hold the direction; values other than up, down and left give the right
        // arrow.
        DrawArrow(*this, r, state & 0xF, inactive ? RGB(150, 150, 150) : RGB(40, 40, 40));
        return TRUE;
    default:
        return FALSE;
    }
}

// Without a key the image is drawn as it is, with its own alpha. With a key its matching pixels
// are left out.
void CDC::DrawImage(int x, int y, const QImage& image, std::optional<COLORREF> key) {
    if (image.isNull())
        return;
    if (!key) {
        if (QPainter* p = Painter())
            p->drawImage(x, y, image);
        return;
    }
    // A temporary DC lets TransparentBlt do the work. The QImage copy shares its pixels with
    // image, and as TransparentBlt just reads them, they are not duplicated here.
    CImageDC src(std::make_shared<QImage>(image));
    TransparentBlt(x, y, image.width(), image.height(), &src, 0, 0, image.width(), image.height(),
                   *key);
}

// Returns the height of the laid-out text, or 0 when there is no image or rectangle. The rectangle
// is read and not changed.
int CDC::DrawText(const CString& text, CRect* rect, UINT format) {
    QPainter* p = Painter();
    if (!p || !rect)
        return 0;
    const QRect r(rect->left, rect->top, rect->Width(), rect->Height());
    const QString s = QString::fromStdString(text);
    const int flags = QtTextFlags(format);
    const QRect bound = p->boundingRect(r, flags, s);
    // The clip to the rectangle concerns this text alone. Without save and restore it would stay
    // on the shared painter and cut off later drawing.
    p->save();
    if (!(format & DT_NOCLIP))
        p->setClipRect(r, Qt::IntersectClip);
    // Just the area of the text is filled, not the whole rectangle. The caption of a group box
    // relies on this to interrupt its frame.
    if (m_bkMode == OPAQUE)
        p->fillRect(bound.intersected(r), ToQColor(m_bkColor));
    p->setPen(ToQColor(m_textColor));
    p->drawText(r, flags, s);
    p->restore();
    return bound.height();
}

int CDC::DrawText(const char* text, int count, CRect* rect, UINT format) {
    if (!text)
        return 0;
    // A negative count means the text ends at its null character; otherwise count is in bytes, and
    // that many must be readable.
    return DrawText(count < 0 ? CString(text) : CString(text, static_cast<size_t>(count)), rect,
                    format);
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
    QPainter* p = Painter();
    if (!p)
        return FALSE;
    const QString s = QString::fromStdString(text);
    const QFontMetrics fm(p->font());
    const QRect r(x, y, fm.horizontalAdvance(s), fm.height());
    if (m_bkMode == OPAQUE)
        p->fillRect(r, ToQColor(m_bkColor));
    p->setPen(ToQColor(m_textColor));
    // y is the top of the text but Qt wants the baseline: y = 10 with an ascent of 12 draws at 22.
    p->drawText(QPoint(x, y + fm.ascent()), s);
    return TRUE;
}

CSize CDC::GetTextExtent(const CString& text) const {
    // Measures with the same font choice as Painter but needs no painter, so it works on a DC that
    // has no image yet.
    const QFont f = m_font && m_font->IsValid() ? m_font->ToQFont() : MakeQFont(DefaultLogFont());
    const QFontMetrics fm(f);
    return {fm.horizontalAdvance(QString::fromStdString(text)), fm.height()};
}

BOOL CDC::LineTo(int x, int y) {
    QPainter* p = Painter();
    if (!p)
        return FALSE;
    ApplyPen(p);
    // GDI leaves the end point out.
    const int dx = x - m_pos.x, dy = y - m_pos.y;
    if (dx != 0 || dy != 0) {
        // Qt draws the end point, so the line is shortened by one pixel along its longer axis:
        // from (0, 0) to (10, 4) it is drawn to (9, 4). A line of no length draws nothing.
        const int ex = x - (dx > 0 ? 1 : dx < 0 ? -1 : 0) * (std::abs(dx) >= std::abs(dy) ? 1 : 0);
        const int ey = y - (dy > 0 ? 1 : dy < 0 ? -1 : 0) * (std::abs(dy) > std::abs(dx) ? 1 : 0);
        p->drawLine(m_pos.x, m_pos.y, ex, ey);
    }
    // The position moves to the full end point, so a following LineTo starts on the pixel left out
    // here and joined lines have no gap.
    m_pos = {x, y};
    return TRUE;
}

BOOL CDC::Rectangle(int l, int t, int r, int b) {
    QPainter* p = Painter();
    if (!p || r <= l || b <= t)
        return FALSE;
    ApplyBrush(p);
    // Fill and outline are drawn apart because Qt measures them differently: without a pen the
    // fill covers exactly the given width and height.
    p->setPen(Qt::NoPen);
    p->drawRect(l, t, r - l, b - t);
    ApplyPen(p);
    // The inside is already filled. Qt's outline reaches one pixel further than its size, hence
    // the - 1 below: for 0 to 10 it covers 0 to 9.
    p->setBrush(Qt::NoBrush);
    if (p->pen().style() != Qt::NoPen)
        p->drawRect(l, t, r - l - 1, b - t - 1);
    return TRUE;
}

BOOL CDC::Ellipse(int l, int t, int r, int b) {
    QPainter* p = Painter();
    if (!p)
        return FALSE;
    ApplyBrush(p);
    ApplyPen(p);
    // One less in each direction, as the outline adds a pixel to the size.
    p->drawEllipse(l, t, r - l - 1, b - t - 1);
    return TRUE;
}

namespace {
QPolygon ToPolygon(const POINT* points, int count) {
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    return poly;
}
} // namespace

BOOL CDC::Polygon(const POINT* points, int count) {
    QPainter* p = Painter();
    if (!p || !points || count < 2)
        return FALSE;
    ApplyBrush(p);
    ApplyPen(p);
    // Qt joins the last point to the first, so the caller need not repeat it; Polyline leaves its
    // line open and fills nothing.
    p->drawPolygon(ToPolygon(points, count));
    return TRUE;
}

BOOL CDC::Polyline(const POINT* points, int count) {
    QPainter* p = Painter();
    if (!p || !points || count < 2)
        return FALSE;
    ApplyPen(p);
    p->drawPolyline(ToPolygon(points, count));
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
    // Goes through the painter, so origin and clips apply as for other drawing.
    if (QPainter* p = Painter())
        p->fillRect(x, y, 1, 1, ToQColor(c));
    return c;
}

COLORREF CDC::GetPixel(int x, int y) const {
    // Reading needs finished pixels. Ending the painter changes nothing the caller can see, which
    // is why a const method may do it.
    const_cast<CDC*>(this)->Flush();
    if (!m_target)
        return 0xFFFFFFFF;
    // The image is read directly, without the painter's translation, so the origin is added here.
    const int ix = x + m_origin.x, iy = y + m_origin.y;
    if (!m_baseClip.PtInRect({ix, iy}) || !m_target->valid(ix, iy))
        return 0xFFFFFFFF; // CLR_INVALID
    return FromQColor(QColor(m_target->pixel(ix, iy)));
}

// The painter takes its clip when it is opened, so it is closed for the next call to build it with
// the new one. The region is copied. Null removes the user clip, while the base clip still holds.
int CDC::SelectClipRgn(CRgn* rgn) {
    Flush();
    if (rgn)
        m_userClip = rgn->m_region;
    else
        m_userClip.reset();
    return 2;
}

int CDC::IntersectClipRect(const CRect& r) {
    Flush();
    const QRegion add(r.left, r.top, r.Width(), r.Height());
    // Successive calls can just narrow the clip; SelectClipRgn is the way to widen it again.
    m_userClip = m_userClip ? m_userClip->intersected(add) : add;
    return 2;
}

CRect CDC::GetClipBox() const {
    CRect base = m_baseClip;
    // Turns image pixels back into logical coordinates, the reverse of the painter's translation.
    base.OffsetRect(-m_origin.x, -m_origin.y);
    if (m_userClip) {
        const QRect u = m_userClip->boundingRect();
        CRect r;
        // Qt's right() and bottom() are the last pixels inside, CRect's are one past them: a
        // region 10 wide at 0 has right() 9 and gives 10 here.
        r.IntersectRect(base, CRect(u.left(), u.top(), u.right() + 1, u.bottom() + 1));
        return r;
    }
    return base;
}

// ---- window DCs ----------------------------------------------------------------

CClientDC::CClientDC(CWnd* wnd) {
    // The DC then stays without an image, and drawing on it does nothing.
    if (!wnd || !wnd->m_hWnd || !wnd->m_surface)
        return;
    m_wnd = wnd;
    CRect c;
    wnd->GetClientRect(&c);
    // The insets lie between the surface's edge and the client area. With left 3, top 20 and a
    // client area of 100 by 50, the point (0, 0) lands on pixel (3, 20) and the clip runs from
    // there to (103, 70), which keeps client drawing off the frame.
    const CRect in = wnd->m_insets;
    Bind(wnd->m_surface, {in.left, in.top},
         {in.left, in.top, in.left + c.Width(), in.top + c.Height()});
    m_font = wnd->GetFont();
}
CClientDC::~CClientDC() = default;

// Coordinates start at the corner of the whole surface and the clip covers all of it, so the frame
// can be drawn. The DC shares ownership of the surface, which stays alive for it even if the
// window takes another.
CWindowDC::CWindowDC(CWnd* wnd) {
    if (!wnd || !wnd->m_hWnd || !wnd->m_surface)
        return;
    m_wnd = wnd;
    Bind(wnd->m_surface, {0, 0}, {0, 0, wnd->m_surface->width(), wnd->m_surface->height()});
    m_font = wnd->GetFont();
}
CWindowDC::~CWindowDC() = default;

// The paint rectangle is the whole client area each time, so a paint handler has to be ready to
// draw everything.
CPaintDC::CPaintDC(CWnd* wnd) : CClientDC(wnd) {
    if (wnd)
        wnd->GetClientRect(&m_rcPaint);
}

// Shares ownership of the image and sets no window, so nothing is notified when the DC ends. A
// null image leaves it without a target.
CImageDC::CImageDC(std::shared_ptr<QImage> image) {
    if (image)
        Bind(image, {0, 0}, {0, 0, image->width(), image->height()});
}
