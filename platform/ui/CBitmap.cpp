/*
 * Fills the bitmap from a program resource or as a new black 32-bit image; a failed call returns
 * FALSE and keeps the former image.
 */
#include "CBitmap.h"

#include "Resources.h"

BOOL CBitmap::LoadBitmap(UINT resourceId) {
    QImage img = platform::ui::LoadResourceBitmap(resourceId);
    if (img.isNull())
        return FALSE;
    m_image = std::make_shared<QImage>(img);
    return TRUE;
}

BOOL CBitmap::CreateBitmap(int width, int height) {
    if (width <= 0 || height <= 0)
        return FALSE;
    m_image = std::make_shared<QImage>(width, height, QImage::Format_RGB32);
    // QImage leaves new pixels uninitialised.
    m_image->fill(Qt::black);
    return TRUE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
    return CreateBitmap(width, height);
}
