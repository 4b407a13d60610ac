/*
 * Makes the pattern and hollow brushes; the pattern is held as its own QImage, so the bitmap may
 * go afterwards.
 */
#include "CBrush.h"

#include "CBitmap.h"

BOOL CBrush::CreatePatternBrush(const CBitmap* bitmap) {
    if (!bitmap || bitmap->IsNull())
        return FALSE;
    m_kind = Kind::Pattern;
    m_pattern = *bitmap->Image();
    return TRUE;
}

CBrush* CBrush::Hollow() {
    static CBrush hollow = [] {
        CBrush b;
        b.m_kind = Kind::Hollow;
        return b;
    }();
    return &hollow;
}
