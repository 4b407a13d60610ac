#pragma once
/**
 * The record time line of the time-search result panel: one row per channel
 * of the searched device, each showing its recorded spans on a scale from
 * 00:00 (x = 70) to 24:00 (x = 790), and the time under the pointer in a tool
 * tip that follows it. Span times are device times (engine seconds from the
 * device's calendar fields), drawn on the device's own clock.
 *
 * At most 32 rows of 360 spans: channels of 32 or more and spans past a full
 * row are left out. Attached to a static of a template (or created); GUI
 * thread only.
 */
#include <cstdint>

#include "DayTimeLine.h"
#include "orvo/engine/BusMessages.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/CToolTipCtrl.h"

class CStaticList : public CStatic {
public:
    CStaticList();
    ~CStaticList() override;

    /** Rows to draw: the channel count of the searched device. */
    void SetRowCount(uint16_t rows);
    uint16_t GetRowCount() const { return m_rowCount; }
    /** Replaces every span with those of the records (the channel number is the row);
     *  (null, 0) empties the line. The owner is redrawn at once. */
    void SetRecordSegments(const RecTimeEntry* items, int count);
    /** The time of day under the pointer, clamped to 00:00 to 23:59. */
    void GetTimeAtCursor(int* hour, int* minute);

    uint32_t GetSpanCount(int row) const;
    /** Span i of a row; an empty span for an index out of range. */
    timeline::Span GetSpan(int row, int i) const;
    /** The tool tip's current text. */
    const CString& GetTipText() const { return m_tipText; }

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    DECLARE_MESSAGE_MAP()

protected:
    int OnCreate(void*);
    void OnPaint();
    void OnMouseMove(UINT flags, CPoint point);

private:
    void SetUp();
    void Draw(CDC& dc);
    void DrawSpans(CDC& dc, int row, int top, int bottom);

    uint16_t m_rowCount = 16;
    timeline::Span m_spans[timeline::kMaxRows][timeline::kMaxSpansPerRow];
    uint32_t m_spanCount[timeline::kMaxRows] = {};
    CToolTipCtrl m_tip;
    bool m_tipMade = false;
    CString m_tipText;
    CString m_rowLabel;
};
