/*
 * Cuts bitmaps into equal ARGB tiles, draws them, and moves one of them about as a drag picture.
 * Each list holds its own images, while the static drag methods share the single record g_drag, so
 * there is one drag at a time. BeginDrag copies an image into it, and DragEnter lays a child
 * widget over the lock window, which DragMove and DragShowNolock then update. DragLeave removes
 * the widget but leaves the drag active, so DragEnter can follow again; EndDrag resets the record.
 */
#include "CImageList.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "Resources.h"

HICON LoadIcon(UINT iconId) {
    return platform::ui::LoadResourceIcon(iconId);
}

namespace {

/** The drag picture: a widget over the lock window that lets the mouse through. */
class DragPicture : public QWidget {
public:
    DragPicture(QWidget* parent, const QImage& image) : QWidget(parent), m_image(image) {
        // Without this the picture, being under the cursor, would take the mouse events meant for
        // the widgets below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        resize(image.size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
};

// active lasts from BeginDrag to EndDrag; shown is the visibility wanted for the current picture.
struct DragState {
    bool active = false;
    bool shown = false;
    QImage image;
    CPoint hotspot, pos;
    // The picture is a child of the lock window and dies with it; QPointer then turns null, which
    // PlacePicture and DropPicture test for.
    QPointer<QWidget> picture;
    HWND lock = nullptr;
};
DragState g_drag;

void PlacePicture() {
    if (!g_drag.picture)
        return;
    // The hot spot stays under the cursor: position (100, 80) with hot spot (8, 8) puts the corner
    // at (92, 72).
    g_drag.picture->move(g_drag.pos.x - g_drag.hotspot.x, g_drag.pos.y - g_drag.hotspot.y);
    g_drag.picture->raise();
    g_drag.picture->setVisible(g_drag.shown);
}

// Leaves active, image and hotspot alone, because DragEnter and DragLeave call it in the middle of
// a drag.
void DropPicture() {
    if (g_drag.picture) {
        g_drag.picture->hide();
        g_drag.picture->deleteLater();
        g_drag.picture = nullptr;
    }
    g_drag.lock = nullptr;
    g_drag.shown = false;
}

} // namespace

BOOL CImageList::Create(int cx, int cy, UINT, int, int) {
    if (cx <= 0 || cy <= 0)
        return FALSE;
    m_cx = cx, m_cy = cy;
    m_images.clear();
    return TRUE;
}
BOOL CImageList::Create(UINT bitmapId, int cx, int, COLORREF mask) {
    CBitmap bmp;
    if (!bmp.LoadBitmap(bitmapId) || cx <= 0)
        return FALSE;
    // The bitmap is taken as a single row of tiles, so its full height becomes the tile height.
    m_cx = cx, m_cy = bmp.GetSize().cy;
    m_images.clear();
    return Add(&bmp, mask) >= 0;
}
int CImageList::Add(const CBitmap* bitmap, COLORREF mask) {
    if (!bitmap || bitmap->IsNull())
        return -1;
    return Add(*bitmap->Image(), mask);
}
// Needs a tile width from Create first; without one it returns -1.
int CImageList::Add(const QImage& image, COLORREF mask) {
    if (image.isNull() || m_cx <= 0)
        return -1;
    const int first = GetImageCount();
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked off here and in the comparison below, so pixels match the mask by colour
    // alone.
    const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask)) & 0xFFFFFF;
    // Only whole tiles are taken: a bitmap 70 wide with m_cx 16 gives four, and the last 6 columns
    // are dropped.
    for (int x = 0; x + m_cx <= argb.width(); x += m_cx) {
        QImage part = argb.copy(x, 0, m_cx, std::min(m_cy, argb.height()));
        if (mask != CLR_NONE)
            for (int yy = 0; yy < part.height(); ++yy)
                for (int xx = 0; xx < part.width(); ++xx)
                    if ((part.pixel(xx, yy) & 0xFFFFFF) == key)
                        part.setPixel(xx, yy, 0);
        m_images.push_back(part);
    }
    // A bitmap narrower than one tile adds nothing and so reports -1.
    return GetImageCount() > first ? first : -1;
}
BOOL CImageList::Remove(int index) {
    // -1 empties the list but keeps the tile size, so Add still works afterwards.
    if (index == -1) {
        m_images.clear();
        return TRUE;
    }
    if (index < 0 || index >= GetImageCount())
        return FALSE;
    m_images.erase(m_images.begin() + index);
    return TRUE;
}
BOOL CImageList::Draw(CDC* dc, int index, CPoint pt, UINT style) const {
    if (!dc || index < 0 || index >= GetImageCount())
        return FALSE;
    if (m_bkColor != CLR_NONE && !(style & ILD_TRANSPARENT))
        dc->FillSolidRect(pt.x, pt.y, m_cx, m_cy, m_bkColor);
    dc->DrawImage(pt.x, pt.y, m_images[static_cast<size_t>(index)]);
    return TRUE;
}

int CImageList::Add(const HICON& icon) {
    if (icon.isNull() || m_cx <= 0 || m_cy <= 0)
        return -1;
    QImage img = icon.convertToFormat(QImage::Format_ARGB32);
    // Nearest-pixel scaling, which blends no colours into the icon's edges.
    if (img.width() != m_cx || img.height() != m_cy)
        img = img.scaled(m_cx, m_cy, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_images.push_back(img);
    return GetImageCount() - 1;
}
BOOL CImageList::BeginDrag(int index, CPoint hotspot) {
    if (index < 0 || index >= GetImageCount())
        return FALSE;
    // Must come before the assignments, since it resets the whole record along with any earlier
    // drag.
    EndDrag();
    g_drag.active = true;
    g_drag.image = m_images[static_cast<size_t>(index)];
    g_drag.hotspot = hotspot;
    return TRUE;
}

BOOL CImageList::DragEnter(CWnd* lock, CPoint pt) {
    if (!g_drag.active || !lock || !lock->GetQWidget())
        return FALSE;
    // A picture over a previously entered window has to go before the new one is made.
    DropPicture();
    g_drag.lock = lock->m_hWnd;
    g_drag.picture = new DragPicture(lock->GetQWidget(), g_drag.image);
    g_drag.pos = pt;
    g_drag.shown = true;
    PlacePicture();
    return TRUE;
}

BOOL CImageList::DragMove(CPoint pt) {
    if (!g_drag.active)
        return FALSE;
    g_drag.pos = pt;
    PlacePicture();
    return TRUE;
}

BOOL CImageList::DragShowNolock(BOOL show) {
    if (!g_drag.active)
        return FALSE;
    g_drag.shown = show != FALSE;
    PlacePicture();
    return TRUE;
}

BOOL CImageList::DragLeave(CWnd*) {
    if (!g_drag.active)
        return FALSE;
    DropPicture();
    return TRUE;
}

void CImageList::EndDrag() {
    DropPicture();
    g_drag = DragState{};
}

bool CImageList::IsDragging() {
    return g_drag.active;
}
