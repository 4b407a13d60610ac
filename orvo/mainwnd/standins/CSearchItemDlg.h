#pragma once
/**
 * CSearchItemDlg (template 307): stand-in for the time line of the time-search view. An empty page
 * that answers the main window's calls; see CStandInPanel.
 */
#include "CStandInPanel.h"

#include <cstdint>

class CSearchItemDlg : public CStandInPanel {
public:
    enum { IDD = 307 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSearchItemDlg(CWnd* parent = nullptr);
    /** The record segments shown on the time line (none here). */
    void SetRecordSegments(const void* segments, uint32_t count) { m_segmentCount = count; }
    uint32_t SegmentCount() const { return m_segmentCount; }

private:
    uint32_t m_segmentCount = 0;
};
