#pragma once
/**
 * CSearchItemDlg (template 307): stand-in for the time line of the time-search view. An empty page
 * that answers the main window's calls; see CStandInPanel. It keeps the segments and rows it is
 * given and a picker time (bus seconds) that a test sets.
 */
#include "CStandInPanel.h"

#include "orvo/engine/BusMessages.h"

#include <cstdint>
#include <vector>

class CSearchItemDlg : public CStandInPanel {
public:
    enum { IDD = 307 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSearchItemDlg(CWnd* parent = nullptr);
    /** Empties the time line, then shows the spans; (null, 0) empties it. */
    void SetRecordSegments(const RecTimeEntry* items, int count) {
        m_segments.assign(items, items + (items && count > 0 ? count : 0));
        std::vector<std::string> lines{std::to_string(m_segments.size()) + " spans"};
        for (const RecTimeEntry& s : m_segments)
            lines.push_back(SpanText(s.channelNumber, s.start, s.end));
        ShowSummary(m_segments.empty() ? std::vector<std::string>{} : lines);
    }
    uint32_t SegmentCount() const { return static_cast<uint32_t>(m_segments.size()); }
    const std::vector<RecTimeEntry>& Segments() const { return m_segments; }
    /** Rows of the time line: the channel count of the searched device. */
    void SetTimeLineRows(uint16_t rows) { m_rows = rows; }
    uint16_t TimeLineRows() const { return m_rows; }
    /** The date and time of the picker. */
    uint32_t GetDate() const { return m_date; }
    /** The picker's date to that day, keeping its time of day. */
    void SetDate(uint32_t time) { m_date = time - time % 86400 + m_date % 86400; }
    /** Device node id of the first segment shown; 0 when none. */
    uint32_t GetFirstSegmentKey() const {
        return m_segments.empty() ? 0 : m_segments.front().deviceNodeId;
    }
    /** Stand-in only: the operator's picker time. */
    void SetPickerTime(uint32_t time) { m_date = time; }

private:
    std::vector<RecTimeEntry> m_segments;
    uint16_t m_rows = 0;
    uint32_t m_date = 0;
};
