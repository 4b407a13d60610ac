#pragma once
/**
 * CBackUpDlg (template 438): stand-in for the remote backup panel. An empty page that answers
 * the main window's calls; see CStandInPanel.
 */
#include "CStandInPanel.h"

#include "orvo/engine/BusMessages.h"

#include <vector>

class CBackUpDlg : public CStandInPanel {
public:
    enum { IDD = 438 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CBackUpDlg(CWnd* parent = nullptr);
    void ClearList() {
        m_rows.clear();
        ShowSummary({});
    }
    /** One row per time segment, in the order given. */
    void FillList(const RecTimeEntry* items, int count) {
        m_rows.assign(items, items + (items && count > 0 ? count : 0));
        ShowSummary(RowLines(m_rows));
    }
    const std::vector<RecTimeEntry>& Rows() const { return m_rows; }
    /** Stops the running backup (the disk watch and the close path). */
    void CancelBackup() { ++m_cancels; }
    int CancelCount() const { return m_cancels; }

    template <class Row> static std::vector<std::string> RowLines(const std::vector<Row>& rows) {
        std::vector<std::string> lines{std::to_string(rows.size()) + " rows"};
        for (const Row& r : rows)
            lines.push_back(SpanText(r.channelNumber, r.start, r.end));
        return lines;
    }

private:
    int m_cancels = 0;
    std::vector<RecTimeEntry> m_rows;
};
