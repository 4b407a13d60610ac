#pragma once
/**
 * CSearchFileDlg (template 318): stand-in for the file list of the file-manage view. An empty page
 * that answers the main window's calls; see CStandInPanel. Its rows are the files it is given, in
 * that order.
 */
#include "CStandInPanel.h"

#include "orvo/engine/BusMessages.h"

#include <cstdint>
#include <vector>

class CSearchFileDlg : public CStandInPanel {
public:
    enum { IDD = 318 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSearchFileDlg(CWnd* parent = nullptr);
    void ClearList() {
        m_rows.clear();
        ShowSummary({});
    }
    /** One row per file, in the order given. */
    void FillList(const RecFileEntry* items, int count) {
        m_rows.assign(items, items + (items && count > 0 ? count : 0));
        ShowSummary(RowLines(m_rows));
    }
    /** The row's start, end and channel; its device node id (0 for no such row). */
    uint32_t GetFileItem(int row, uint32_t* start, uint32_t* end, uint32_t* channel) const {
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            return 0;
        const RecFileEntry& f = m_rows[static_cast<size_t>(row)];
        *start = f.start;
        *end = f.end;
        *channel = f.channelNumber;
        return f.deviceNodeId;
    }
    /** A copy of the last file-search request (sent again after a lock, unlock or delete). */
    void SetSearchRequest(const void* request, int length) {
        const auto* p = static_cast<const uint8_t*>(request);
        m_request.assign(p, p + (p && length > 0 ? length : 0));
    }
    /** Hides (TRUE) or shows the lock, unlock and delete buttons. */
    void ShowFileButtons(int hide) { m_buttonsHidden = hide; }

    const std::vector<RecFileEntry>& Rows() const { return m_rows; }
    const std::vector<uint8_t>& SearchRequest() const { return m_request; }
    int FileButtonsHidden() const { return m_buttonsHidden; }

    template <class Row> static std::vector<std::string> RowLines(const std::vector<Row>& rows) {
        std::vector<std::string> lines{std::to_string(rows.size()) + " rows"};
        for (const Row& r : rows)
            lines.push_back(SpanText(r.channelNumber, r.start, r.end));
        return lines;
    }

private:
    std::vector<RecFileEntry> m_rows;
    std::vector<uint8_t> m_request;
    int m_buttonsHidden = 0;
};
