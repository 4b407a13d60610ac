#pragma once
/**
 * CSearchEventDlg (template 317): stand-in for the event list of the event-search view. An empty
 * page that answers the main window's calls; see CStandInPanel. Its rows are the events it is
 * given, in that order.
 */
#include "CStandInPanel.h"

#include "orvo/engine/BusMessages.h"

#include <cstdint>
#include <vector>

class CSearchEventDlg : public CStandInPanel {
public:
    enum { IDD = 317 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSearchEventDlg(CWnd* parent = nullptr);
    void ClearList() {
        m_rows.clear();
        ShowSummary({});
    }
    /** One row per event, in the order given. */
    void FillList(const RecEventEntry* items, int count) {
        m_rows.assign(items, items + (items && count > 0 ? count : 0));
        ShowSummary(RowLines(m_rows));
    }
    /** The row's start, end and channel; its device node id (0 for no such row). */
    uint32_t GetEventItem(int row, uint32_t* start, uint32_t* end, uint32_t* channel) const {
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            return 0;
        const RecEventEntry& e = m_rows[static_cast<size_t>(row)];
        *start = e.start;
        *end = e.end;
        *channel = e.channelNumber;
        return e.deviceNodeId;
    }
    const std::vector<RecEventEntry>& Rows() const { return m_rows; }

    template <class Row> static std::vector<std::string> RowLines(const std::vector<Row>& rows) {
        std::vector<std::string> lines{std::to_string(rows.size()) + " rows"};
        for (const Row& r : rows)
            lines.push_back(SpanText(r.channelNumber, r.start, r.end));
        return lines;
    }

private:
    std::vector<RecEventEntry> m_rows;
};
