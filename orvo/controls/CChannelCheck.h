#pragma once
/**
 * The channel check grid: up to 8 groups of a master check box and four
 * channel boxes numbered 4 g + 1 to 4 g + 4, one group per row (5 columns) or
 * two per row (10 columns), with each group's state a 4-bit mask (bits 1, 2,
 * 4, 8; 15 = all four, which also checks the master). Every box has id 300; a
 * click is told from the others by its focus. It tells its parent nothing:
 * the pages read the masks when they save, and the rights packing
 * (PackChannelCells) reads and writes them without any window.
 * GUI thread only.
 */
#include <array>
#include <cstdint>

#include "platform/ui/CBrush.h"
#include "platform/ui/CButton.h"

class CChannelCheck : public CWnd {
public:
    CChannelCheck();
    ~CChannelCheck() override;

    static constexpr int kMaxGroups = 8;
    static constexpr UINT kBoxId = 300;

    /** Lays out the boxes of groups groups in 5 or 10 columns; 1, or 0 with nothing changed
     *  for other columns, groups outside 1 to 8, or cells below 40 x 20 pixels (after a
     *  message). The masks keep their values. */
    int SetLayout(int groups, int columns);
    /** The group count without boxes (the masks alone), at most 8. */
    void SetRowCount(int rows);
    int GetRowCount() const { return m_groupCount; }
    /** The group's 4-bit mask; 0 when the group is beyond the group count. */
    int GetChannelBits(int group) const;
    /** Sets the group's boxes from mask and records it; 0 when the group is beyond the count,
     *  else 1. */
    int SetRowMask(int group, int mask);
    /** Box 0 is the master, boxes 1 to 4 the channels. */
    bool IsBoxChecked(int group, int box) const;

    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    int GetCreatedCount() const { return m_createdCount; }
    CButton& Box(int group, int box) { return m_boxes[static_cast<size_t>(5 * group + box)]; }

    DECLARE_MESSAGE_MAP()

protected:
    void OnBoxClicked();
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnPaint();

private:
    void DestroyBoxes();
    void SetBox(int group, int box, bool checked);

    std::array<CButton, 5 * kMaxGroups> m_boxes;
    std::array<bool, 5 * kMaxGroups> m_checked = {};
    int m_columns = 5;
    int m_rows = 1;
    int m_groupCount = 0;
    int m_createdCount = 0;
    std::array<uint8_t, kMaxGroups> m_mask = {};
    CBrush m_ground;
};
