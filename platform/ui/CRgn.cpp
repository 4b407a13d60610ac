/*
 * Combines two regions into this one by QRegion set operations and rates the result by its
 * rectangle count; a null a leaves this region as it was.
 */
#include "CRgn.h"

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    if (!a)
        return 0;
    // A null b counts as empty: RGN_AND then gives an empty region, RGN_OR gives a.
    const QRegion rb = b ? b->m_region : QRegion();
    switch (mode) {
    case RGN_AND:
        m_region = a->m_region.intersected(rb);
        break;
    case RGN_OR:
        m_region = a->m_region.united(rb);
        break;
    case RGN_XOR:
        m_region = a->m_region.xored(rb);
        break;
    case RGN_DIFF:
        m_region = a->m_region.subtracted(rb);
        break;
    default:
        m_region = a->m_region;
        break;
    }
    return m_region.isEmpty() ? 1 : (m_region.rectCount() == 1 ? 2 : 3);
}
