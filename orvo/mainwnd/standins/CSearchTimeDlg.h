#pragma once
/**
 * CSearchTimeDlg (template 265): stand-in for the search time and record-type panel of the playback
 * views. An empty page that answers the main window's calls; see CStandInPanel. The day, the
 * record-type mask and the device are what a test sets; the marks are kept as passed.
 */
#include "CStandInPanel.h"

#include <cstdint>
#include <vector>

class CSearchTimeDlg : public CStandInPanel {
public:
    enum { IDD = 265 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSearchTimeDlg(CWnd* parent = nullptr);
    /** Shows or hides the record-type boxes (SW_SHOW, SW_HIDE). */
    void ShowRecordTypeBoxes(int show) { m_recordTypeBoxes = show; }
    int RecordTypeBoxes() const { return m_recordTypeBoxes; }
    /** The record-type mask of the checked type boxes; 0 when none is checked. */
    uint32_t GetRecordTypeMask() const { return m_mask; }
    /** The chosen day as 00:00:00 and 23:59:59 in bus seconds; 0 (nothing written) for none. */
    int GetSelectedDay(uint32_t* dayStart, uint32_t* dayEnd) const {
        if (!m_dayChosen)
            return 0;
        *dayStart = m_dayStart;
        *dayEnd = m_dayStart + 86399;
        return 1;
    }
    /** The days with recordings (all zero clears the marks). */
    void SetMarkedDays(const uint32_t* monthMasks, int monthCount, int firstYear, int firstMonth) {
        m_marks.assign(monthMasks, monthMasks + (monthMasks ? monthCount : 0));
        m_markYear = firstYear;
        m_markMonth = firstMonth;
        ++m_markCalls;
        std::vector<std::string> lines;
        for (size_t k = 0; k < m_marks.size(); ++k) {
            const int month = firstYear * 12 + firstMonth - 1 + static_cast<int>(k);
            std::string line = std::to_string(month / 12) + "-" + (month % 12 + 1 < 10 ? "0" : "") +
                               std::to_string(month % 12 + 1) + ":";
            for (int d = 0; d < 31; ++d)
                if (m_marks[k] >> d & 1)
                    line += " " + std::to_string(d + 1);
            lines.push_back(line);
        }
        ShowSummary(lines);
    }
    /** The device whose record-type boxes suit the view. */
    void SetDevice(int deviceNodeId, int eventSearch) {
        m_device = deviceNodeId;
        m_eventSearch = eventSearch;
    }

    /** Stand-in only: the operator's choices and what the main window passed. */
    void SetRecordTypeMask(uint32_t mask) { m_mask = mask; }
    void ChooseDay(uint32_t dayStart) {
        m_dayStart = dayStart;
        m_dayChosen = true;
    }
    void ClearDay() { m_dayChosen = false; }
    const std::vector<uint32_t>& MarkedMonths() const { return m_marks; }
    int MarkedYear() const { return m_markYear; }
    int MarkedMonth() const { return m_markMonth; }
    int MarkCalls() const { return m_markCalls; }
    int Device() const { return m_device; }
    int EventSearch() const { return m_eventSearch; }

private:
    int m_recordTypeBoxes = SW_HIDE;
    uint32_t m_mask = 0;
    uint32_t m_dayStart = 0;
    bool m_dayChosen = false;
    std::vector<uint32_t> m_marks;
    int m_markYear = 0, m_markMonth = 0, m_markCalls = 0;
    int m_device = 0, m_eventSearch = 0;
};
